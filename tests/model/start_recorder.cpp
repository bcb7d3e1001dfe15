// Stands in for the registered build manager in the model test: appends one
// line per start to the file named by "ZOVA_START_LOG": the argument count,
// then each argument after a tab (tab, line feed and backslash escaped). One
// write with O_APPEND, so starts that overlap never mix their lines and the
// test can count them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* file = std::getenv("ZOVA_START_LOG");
    if (!file) return 2;
    std::string line = std::to_string(argc - 1);
    for (int i = 1; i < argc; ++i) {
        line += '\t';
        for (const char* c = argv[i]; *c; ++c) {
            if (*c == '\t')
                line += "\\t";
            else if (*c == '\n')
                line += "\\n";
            else if (*c == '\\')
                line += "\\\\";
            else
                line += *c;
        }
    }
    line += '\n';
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && written ? 0 : 1;
}
