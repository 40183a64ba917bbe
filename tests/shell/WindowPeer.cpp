// window_peer CLASS TITLE [accept-dde]: another program with one published window, for the
// single-instance and DDE tests. Prints "ready" once it can be found, "restored" each time it is
// brought forward and "dde SERVICE TOPIC" for each conversation asked for; runs until killed.
#include "WindowDirectory.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const std::string cls = argv[1], title = argv[2];
    const bool accept = argc > 3 && std::string(argv[3]) == "accept-dde";
    Plat::TWindowDirectory& directory = Plat::TWindowDirectory::Instance();
    directory.OnDdeRequest = [accept](const std::string& service, const std::string& topic) {
        std::printf("dde %s %s\n", service.c_str(), topic.c_str());
        std::fflush(stdout);
        return accept;
    };
    directory.Publish({cls, [title] { return title; },
                       [] {
                           std::printf("restored\n");
                           std::fflush(stdout);
                       }});
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
