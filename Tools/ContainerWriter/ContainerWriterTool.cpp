// Writes a streamed container of the given files (each stored under its last path component).
//
// Usage: ContainerWriter [--stored] [--version N] [--levels C1,C2,...] [--first N]
//                        [--dictionary BYTES] [--preset N] <output> <file>...
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

// Options come first, then the output, then the input files. The option loop stops at the first
// argument without two leading dashes, so an option given after the output is taken as an input
// file. Exceptions end as a message on stderr and exit code 1.
int main(int argc, char** argv)
{
    ContainerOptions options;
    int i = 1;
    // Takes the argument after the option by moving i onto it; the loop's own ++i then steps past
    // it. Base 0 reads 0x10 as 16 and 010 as 8.
    auto number = [&](const char* what) -> uint32_t {
        if (i + 1 >= argc)
            throw std::runtime_error(std::string(what) + " needs a value");
        return uint32_t(std::strtoul(argv[++i], nullptr, 0));
    };
    try
    {
        for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i)
        {
            const std::string option = argv[i];
            if (option == "--stored")
                options.compressed = false;
            else if (option == "--version")
                options.streamVersion = number("--version");
            else if (option == "--first")
                options.levelsToLoadFirst = number("--first");
            else if (option == "--dictionary")
                options.dictionarySize = number("--dictionary");
            else if (option == "--preset")
                options.preset = number("--preset");
            else if (option == "--levels" && i + 1 < argc)
            {
                // The counts run from the first file, not from the previous level: "2,5" ends one
                // level after file 2 and the next after file 5.
                std::stringstream list(argv[++i]);
                for (std::string item; std::getline(list, item, ',');)
                    options.levelFileCounts.push_back(uint32_t(std::strtoul(item.c_str(), nullptr, 0)));
            }
            else
                throw std::runtime_error("unknown option " + option);
        }
        if (argc - i < 1)
            throw std::runtime_error("usage: ContainerWriter [--stored] [--version N] [--levels C1,C2,...] [--first N] "
                                     "[--dictionary BYTES] [--preset N] <output> <file>...");
        const std::string output = argv[i++];
        std::vector<ContainerFile> files;
        for (; i < argc; ++i)
        {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in)
                throw std::runtime_error(std::string("cannot read ") + argv[i]);
            std::string path = argv[i];
            // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the
            // name.
            files.push_back({path.substr(path.find_last_of('/') + 1),
                             std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
        }
        const std::vector<uint8_t> bytes = WriteContainer(files, options);
        // Opened only once the container is built, so a failed build leaves an existing output
        // file as it was.
        std::ofstream out(output, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed open also leaves the stream in a failed state, so this check covers it.
        if (!out)
            throw std::runtime_error("cannot write " + output);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "ContainerWriter: %s\n", error.what());
        return 1;
    }
    return 0;
}
