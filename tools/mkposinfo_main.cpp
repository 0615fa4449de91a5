// mkposinfo OUT: writes the stadium position records ("data/stadiums/PosInfo.bin").
#include <cstdio>
#include <string>

#include "tools/posinfo_writer.h"
#include "tools/tool_args.h"

// Checks the command line, writes kStadiumCount records to the one path given, and exits with 2
// when ArgsPlain refuses the arguments or their number is wrong, 1 when writing fails, and 0 on
// success.
int main(int argc, char** argv) {
    if (!tools::ArgsPlain(argc, argv, 1, "mkposinfo", "usage: mkposinfo OUT\n")) return 2;
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkposinfo OUT\n");
        return 2;
    }
    std::string error;
    if (!posinfo::WriteFile(argv[1], posinfo::kStadiumCount, &error)) {
        std::fprintf(stderr, "mkposinfo: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkposinfo: %d stadium records into %s\n", posinfo::kStadiumCount, argv[1]);
    return 0;
}
