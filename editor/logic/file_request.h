#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace DISTRHO {

// A dialog the editor asks of the desktop's file chooser.
struct FileRequest {
    bool save = false;
    std::string title;
    // Offered as the file's name in a save dialog; empty for an open dialog.
    std::string proposedName;
    // A save dialog that offers this existing file again, in place of the
    // proposed name, so that the chooser asks before replacing it.
    std::string existingFile;
    // Where the dialog starts; empty leaves it to the chooser.
    std::string folder;
    // The one file type the dialog lists: a name and its glob patterns.
    std::string filterName;
    std::vector<std::string> filterPatterns;
};

// A dialog with the translated title and a filter for files with these
// extensions (without the point).
FileRequest FileDialog(bool save, const char* titleKey, std::string proposedName, std::string folder,
                       std::initializer_list<const char*> extensions);

// How a dialog ended.
enum class FileAnswerKind {
    Chosen,     // a path the editor can open
    Cancelled,  // the user chose nothing
    Refused,    // the chooser failed, or named nothing on this machine's file system
    NoDialog,   // no file chooser took the request
};

struct FileAnswer {
    FileAnswerKind kind = FileAnswerKind::Cancelled;
    std::string path;
};

}  // namespace DISTRHO
