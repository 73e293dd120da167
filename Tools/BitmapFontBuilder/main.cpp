// BitmapFontBuilder [--fonts DIR] --out DIR REQUEST.json...
// Writes NAME.alpha8, NAME.json and NAME.xml for each request file NAME.json (see
// BitmapFontBuilder.h); the fonts folder defaults to Debian's DejaVu folder.
#include "Tools/BitmapFontBuilder/BitmapFontBuilder.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Returns 2 for a bad command line and 1 for a failed request. Requests run in order and the first
// failure ends the run, so files written for earlier requests stay in place.
int main(int argc, char** argv)
{
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::string out;
    std::vector<std::string> requests;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and starts with "-", so it
        // falls through to the usage message.
        if ((arg == "--fonts" || arg == "--out") && i + 1 < argc)
            (arg == "--fonts" ? fonts : out) = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            requests.push_back(arg);
        else
        {
            std::fprintf(stderr, "usage: BitmapFontBuilder [--fonts DIR] --out DIR REQUEST.json...\n");
            return 2;
        }
    }
    if (out.empty() || requests.empty())
    {
        std::fprintf(stderr, "usage: BitmapFontBuilder [--fonts DIR] --out DIR REQUEST.json...\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    for (const std::string& file : requests)
    {
        try
        {
            std::ifstream in(file);
            if (!in)
                throw std::runtime_error("cannot read the request");
            std::stringstream text;
            text << in.rdbuf();
            const BitmapFontRequest request = ParseBitmapFontRequest(text.str());
            // The output name is the request's file name without folder or extension:
            // "ui/Title.json" gives "Title". Requests in one run therefore need distinct names,
            // even when they come from different folders.
            WriteBitmapFontFiles(BuildBitmapFont(request, fonts), out, std::filesystem::path(file).stem().string());
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.what());
            return 1;
        }
    }
    return 0;
}
