/*
 * Keeps one pending screenshot request, captures it from the current render target when the
 * present step asks, and hands the pixels to a thread that writes the PNG. Both request functions
 * only fill the pending variables; CaptureScreenshotNow reads them, captures at plain or super
 * size, and clears them whether or not it succeeded. Pixels stay RGBA with the bottom row first
 * until EncodePng turns them over and drops alpha. The pending variables have no lock; the saving
 * thread works from its own job instead.
 */
#include "Runtime/Export/Screenshot.h"

#include "Platform/Foundation/Folders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{
// Both services are borrowed: nothing here deletes them, and null means not installed.
ScreenshotDevice* gDevice = nullptr;
ScreenshotScene* gScene = nullptr;

bool gPending = false;
std::string gPendingPath;
int gSuperSize = 0;

// One thread object, reused for every screenshot, saves one image at a time; the next capture
// waits for the previous save first. A save still running at exit is waited for by the thread
// object's destructor.
Thread gSaver;

// Memory and render count grow with the square of this: a 1000 x 500 window at 16 takes 256
// renders and a 16000 x 8000 image of 512 MB.
const int kMaxSuperSize = 16;

struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    // The casts come before the multiplication, so a large super-size image does not overflow int.
    RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {}

    // The view borrows the pixels and must not outlive the image. Rows are packed without padding,
    // which the offset arithmetic in CaptureSuperSize and EncodePng relies on.
    ScreenshotImageView View()
    {
        ScreenshotImageView view;
        view.format = 4;
        view.width = width;
        view.height = height;
        view.rowBytes = width * 4;
        view.pixels = pixels.data();
        return view;
    }
};

void MakeFolders(const std::string& folder)
{
    // Creates each parent in turn, since mkdir makes one level only: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 skips the leading slash. Results are ignored because the folders
    // usually exist already; a real failure shows when the file is opened.
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/')
            mkdir(folder.substr(0, i).c_str(), 0700);
}

// A script's file name must stay inside the Documents folder: no absolute path and no ".."
// component.
bool IsSafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // Only a whole component counts: "a/../b" is refused, "a..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    // A trailing slash would name a folder, not a file.
    return name.back() != '/';
}

// A later request replaces one not yet captured. The size is clamped to 0..16, so -3 becomes 0 and
// 40 becomes 16; 0 and 1 both mean a plain capture.
void SetPending(const std::string& path, int superSize)
{
    gPendingPath = path;
    gPending = true;
    gSuperSize = superSize < 0 ? 0 : (superSize > kMaxSuperSize ? kMaxSuperSize : superSize);
}

void JoinSaver()
{
    gSaver.WaitForExit(true);
}

// Renders the scene s x s times, each time shifted by a fraction of a pixel, and interleaves the
// tiles into one image. Texture bias, anisotropic limits and cameras are changed for the duration
// and put back before returning.
std::unique_ptr<RgbaImage> CaptureSuperSize(int x, int y, int width, int height, int s)
{
    auto image = std::make_unique<RgbaImage>(width * s, height * s);
    RgbaImage tile(width, height);

    // Cameras are remembered by instance id and asked for again after every render: a script
    // run by a render may destroy one.
    std::vector<std::pair<int, ScreenshotRect>> viewports;
    for (ScreenshotCamera* camera : gScene->GetCameras())
        viewports.emplace_back(camera->GetInstanceID(), camera->GetNormalizedViewportRect());

    // Sharper textures for the larger image: lower the mip bias of every mip-mapped texture.
    struct SavedBias
    {
        int id;
        float bias;
    };
    std::vector<SavedBias> biases;
    // For s = 4 the shift is 1 + log2(4) = 3 mip levels towards the sharper end.
    const float biasShift = 1.0f + std::log2(static_cast<float>(s));
    for (int id : gScene->GetTextureIDs())
    {
        ScreenshotTexture* texture = gScene->FindTexture(id);
        if (!texture)
            continue;
        const float bias = texture->GetMipMapBias();
        // The old value is kept by id, not by pointer, because a render may destroy the texture
        // before it is restored.
        biases.push_back({id, bias});
        if (texture->HasMipMap())
        {
            texture->SetMipMapBias(bias - biasShift);
            texture->ApplySettings();
        }
    }
    int anisoMin = 0, anisoMax = 0;
    gScene->GetAnisoLimits(anisoMin, anisoMax);
    gScene->SetAnisoLimits(16, 16);

    for (int i = 0; i < s; ++i)
    {
        for (int j = 0; j < s; ++j)
        {
            for (ScreenshotCamera* camera : gScene->GetCameras())
            {
                // Starting again from the automatic projection keeps the offsets of successive
                // passes from adding up.
                camera->ResetProjectionMatrix();
                const ScreenshotRect viewport = camera->GetScreenViewportRect();
                float m[16];
                camera->GetProjectionMatrix(m);
                // The offset in pixels is divided by half the viewport, as clip space spans 2
                // units across it. With s = 4 and a width of 100, j = 0..3 gives -0.5, -0.25, 0
                // and 0.25 pixel, so dx runs from -0.01 to 0.005.
                const float dx = (static_cast<float>(j) / static_cast<float>(s) - 0.5f) / (viewport.width * 0.5f);
                const float dy = (static_cast<float>(i) / static_cast<float>(s) - 0.5f) / (viewport.height * 0.5f);
                if (camera->IsOrthographic())
                {
                    // An orthographic matrix shifts through its translation column. The
                    // perspective branch uses the z column with the opposite sign, because the
                    // later divide is by -z; both move the picture by -dx, -dy.
                    m[12] -= dx;
                    m[13] -= dy;
                }
                else
                {
                    m[8] += dx;
                    m[9] += dy;
                }
                camera->SetProjectionMatrix(m);
            }
            gScene->RenderCameras();
            gScene->RepaintGUI();
            ScreenshotImageView view = tile.View();
            gDevice->ReadbackImage(view, x, y, width, height, 0, 0);
            for (int ty = 0; ty < height; ++ty)
            {
                for (int tx = 0; tx < width; ++tx)
                {
                    const uint8_t* src = &tile.pixels[(static_cast<size_t>(ty) * width + tx) * 4];
                    // Tile (j, i) fills every s-th pixel from its own offset: with s = 2 and j =
                    // 1, tile column 3 lands in image column 7.
                    const size_t dstX = static_cast<size_t>(tx) * s + j;
                    const size_t dstY = static_cast<size_t>(ty) * s + i;
                    std::memcpy(&image->pixels[(dstY * image->width + dstX) * 4], src, 4);
                }
            }
        }
    }

    gScene->SetAnisoLimits(anisoMin, anisoMax);
    for (const SavedBias& saved : biases)
    {
        // A texture destroyed during the renders is no longer found and is skipped.
        if (ScreenshotTexture* texture = gScene->FindTexture(saved.id))
        {
            texture->SetMipMapBias(saved.bias);
            texture->ApplySettings();
        }
    }
    for (ScreenshotCamera* camera : gScene->GetCameras())
    {
        const int id = camera->GetInstanceID();
        for (const auto& [savedID, rect] : viewports)
            if (savedID == id)
            {
                camera->SetNormalizedViewportRect(rect);
                break;
            }
        // Removes the last pass's sub-pixel offset, which would otherwise stay in the following
        // frames.
        camera->ResetProjectionMatrix();
    }
    return image;
}

// The saving thread owns its job and frees it.
struct SaveJob
{
    std::string path;
    std::unique_ptr<RgbaImage> image;
};

uint32_t SaveOnThread(void* userData)
{
    // Taking ownership first frees the job and its pixels on every way out.
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(userData));
    std::string error;
    if (!WriteScreenshotPng(job->path, job->image->pixels.data(), job->image->width, job->image->height, error))
        ErrorString("Failed to store screen shot");
    return 0;
}
} // namespace

void SetScreenshotServices(ScreenshotDevice* device, ScreenshotScene* scene)
{
    gDevice = device;
    gScene = scene;
}

bool CaptureScreenshot(const std::string& fileName, int superSize)
{
    if (!IsSafeRelativeName(fileName))
    {
        ErrorString("CaptureScreenshot: refused the file name '" + fileName + "': it must be a relative path inside the Documents folder, without '..'");
        return false;
    }
    const std::string folder = GetDocumentsFolderPath();
    if (folder.empty())
    {
        ErrorString("CaptureScreenshot: the Documents folder is unknown");
        return false;
    }
    MakeFolders(folder);
    SetPending(folder + "/" + fileName, superSize);
    return true;
}

void CaptureScreenshotToPath(const std::string& path, int superSize)
{
    SetPending(path, superSize);
}

bool IsScreenshotPending()
{
    return gPending;
}

std::string GetPendingScreenshotPath()
{
    return gPendingPath;
}

int GetPendingScreenshotSuperSize()
{
    return gSuperSize;
}

void CaptureScreenshotNow()
{
    if (!gPending)
        return;

    // Without a scene the rectangle stays empty, so no image is made and the request ends with the
    // capture error.
    int x = 0, y = 0, width = 0, height = 0;
    if (gScene)
        gScene->GetWindowRect(x, y, width, height);

    std::unique_ptr<RgbaImage> image;
    if (gDevice && width > 0 && height > 0)
    {
        if (gSuperSize < 2 || !gScene)
        {
            image = std::make_unique<RgbaImage>(width, height);
            ScreenshotImageView view = image->View();
            if (!gDevice->ReadbackImage(view, x, y, width, height, 0, 0))
                image.reset();
        }
        else
            image = CaptureSuperSize(x, y, width, height, gSuperSize);
    }

    if (image)
    {
        // The thread object and its job slot are reused, so the previous save must end before Run.
        // Captures in quick succession therefore block here.
        JoinSaver();
        gSaver.SetName("Screenshot");
        // The path is copied into the job, so clearing the pending path below does not affect the
        // save.
        auto* job = new SaveJob{gPendingPath, std::move(image)};
        // The thread owns the job once it runs; a thread that could not start frees nothing.
        if (!gSaver.Run(SaveOnThread, job))
        {
            delete job;
            ErrorString("Failed to store screen shot");
        }
    }
    else
        ErrorString("Failed to capture screen shot");

    // Cleared after a failure too: a request gets one attempt and is not retried next frame.
    gPending = false;
    gPendingPath.clear();
}

// Covers only a save already started; a request still pending is not captured by this call.
void WaitForScreenshotSaved()
{
    JoinSaver();
}

namespace
{
// The libpng part, kept free of objects with destructors because libpng reports errors by longjmp.
bool EncodePng(FILE* file, const uint8_t* rgba, int width, int height, uint8_t* row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in any call below jumps back here with a nonzero result. The row buffer
    // belongs to the caller, so the jump leaks nothing.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Converted to 24-bit RGB, top row first.
    for (int y = height - 1; y >= 0; --y)
    {
        const uint8_t* src = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            row[x * 3 + 0] = src[x * 4 + 0];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

// The image is written beside its file and renamed onto it when whole: a reader (a script
// waiting for its capture, a viewer) finds no file or the whole image, never a part of one.
bool WriteScreenshotPng(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error)
{
    // Something that is not a plain file (a device such as /dev/null) is written in place.
    struct stat st;
    const bool inPlace = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const std::string written = inPlace ? path : path + ".part";
    FILE* file = std::fopen(written.c_str(), "wb");
    if (!file)
    {
        error = std::string("cannot open '") + path + "': " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    const bool encoded = EncodePng(file, rgba, width, height, row.data());
    // Closing flushes buffered data, so a full disk may show only here; the result is checked
    // before the rename.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed || (!inPlace && std::rename(written.c_str(), path.c_str()) != 0))
    {
        error = std::string("cannot write '") + path + "'";
        // Removes the partial file, but never a device that was written in place.
        if (!inPlace)
            std::remove(written.c_str());
        return false;
    }
    return true;
}
