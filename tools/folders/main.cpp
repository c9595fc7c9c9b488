// vantorel-folders: where this user's station keeps its data and sends its
// network copies, found by the programs' own rules, for scripts that start the
// programs (scripts/run-station).
//
//   vantorel-folders                 prints the documents folder, the data root
//                                    and the station's network folder
//   vantorel-folders --point-viewer  also writes that network folder into the
//                                    Station Viewer's settings

#include "framecore/DataRoot.h"
#include "framecore/StationNetworkFolder.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    static constexpr platform::ProgramUsage kUsage{
        "vantorel-folders", "[--point-viewer]",
        "Prints this user's documents folder, the Vantorel data root and the folder the\n"
        "station's network copies go to, as the programs find them.\n"
        "\n"
        "  --point-viewer  write that network folder into the Station Viewer's settings\n"};
    if (const auto answered = platform::AnswerHelpOrVersion(argc, argv, kUsage)) return *answered;
    const bool pointViewer = argc == 2 && std::string(argv[1]) == "--point-viewer";
    if (argc > 2 || (argc == 2 && !pointViewer)) {
        std::fprintf(stderr, "usage: vantorel-folders [--point-viewer]\n");
        return 2;
    }

    const auto documents = platform::DocumentsFolder();
    if (!documents) {
        std::fprintf(stderr, "vantorel-folders: no home folder is known\n");
        return 1;
    }
    const ProgramPaths station = BuildProgramPaths("Vantorel", *documents);
    std::printf("documents=%s\n", documents->c_str());
    std::printf("data-root=%s\n", station.dataFolder.c_str());
    std::printf("network-folder=%s\n", StationNetworkFolder(*documents).c_str());
    if (pointViewer) {
        const auto written = PointViewerAtStationNetworkFolder(*documents);
        std::printf("viewer-network-folder=%s\n", written ? written->c_str() : "");
    }
    return 0;
}
