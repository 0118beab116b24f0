/*
 * Turns a name into one fit for a file, and splits a path into its last part and that part without
 * its extension, working on bytes alone.
 */
#include "files/file_names.h"

namespace korvane {

std::string SanitiseFileName(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        switch (c) {
        // These nine characters become '-', so the length is kept and no separator remains.
        case '"': case '*': case ':': case '<': case '>':
        case '?': case '/': case '\\': case '|':
            c = '-';
            break;
        default:
            break;
        }
    }
    return result;
}

std::string BaseName(const std::string& path)
{
    const std::string::size_type separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return path;
    return path.substr(separator + 1);
}

std::string FileStem(const std::string& path)
{
    const std::string base = BaseName(path);
    // For example, "a/report.tar.gz" gives "report.tar".
    const std::string::size_type dot = base.rfind('.');
    // A leading point marks a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0)
        return base;
    return base.substr(0, dot);
}

}  // namespace korvane
