#include "core/project_name.h"

#include "core/settings.h"
#include "core/text_escape.h"
#include "core/timer_core.h"

#include <mutex>
#include <vector>

namespace korvane {
namespace {

// Seconds of the steady clock between two looks at the host window.
constexpr double kProbeInterval = 2.0;

// Titles and title prefixes that name the host, a view of it or a blank
// project rather than the user's project.
const char* const RejectedTitles[] = {"untitled", "[unsaved project]", "new project"};
const char* const RejectedTitlePrefixes[] = {
    "reaper", "bitwig", "ardour",   "mixbus",    "carla",     "qtractor",
    "zrythm", "renoise", "tracktion", "waveform", "studio one", "registered to",
    "unregistered", "editor", "mixer", "recorder"};
// No entry is a suffix of another, so at most one can match.
const char* const ProjectFileExtensions[] = {".cpr", ".npr", ".logicx", ".rpp", ".RPP",
                                             ".ptx", ".als", ".song",   ".bwproject", ".flp"};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<std::string> SplitAtDashes(const std::string& text)
{
    static const std::string kSeparator = " - ";
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type found = text.find(kSeparator, start);
        if (found == std::string::npos)
            break;
        pieces.push_back(text.substr(start, found - start));
        start = found + kSeparator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

bool IsRejected(const std::string& piece)
{
    if (piece.empty())
        return true;
    const std::string lower = AsciiLower(piece);
    for (const char* title : RejectedTitles)
        if (lower == title)
            return true;
    for (const char* prefix : RejectedTitlePrefixes)
        if (StartsWith(lower, prefix))
            return true;
    return false;
}

}  // namespace

std::string Trim(const std::string& text)
{
    static const char kTrimmed[] = " \t\r\n*";
    const std::string::size_type first = text.find_first_not_of(kTrimmed);
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = text.find_last_not_of(kTrimmed);
    return text.substr(first, last - first + 1);
}

std::string ProjectNameFromTitle(const std::string& title)
{
    std::string withoutNul = title;
    DropNulBytes(withoutNul);
    const std::string trimmed = Trim(withoutNul);
    if (trimmed.empty())
        return std::string();
    for (const std::string& rawPiece : SplitAtDashes(trimmed)) {
        // Hosts append the project's path in brackets.
        const std::string piece = Trim(rawPiece.substr(0, rawPiece.find(" [")));
        if (IsRejected(piece))
            continue;
        for (const char* extension : ProjectFileExtensions) {
            if (EndsWith(piece, extension))
                return Trim(piece.substr(0, piece.size() - std::string(extension).size()));
        }
        return piece;
    }
    return std::string();
}

void DetectProjectName(TimerCore& core, double now)
{
    {
        // Runs with every tick: only a switch of the detection raises the
        // core's revision, not the probe's own timing.
        std::lock_guard<std::mutex> lock(core.mutex.ForReading());
        if (!SettingOn(core.settings[AutoName])) {
            if (core.autoNameWasOn)
                core.mutex.Raise();
            core.autoNameWasOn = false;
            return;
        }
        if (!core.autoNameWasOn) {
            // Switching the detection on hands the name back to the host
            // window, also over a name the user typed.
            core.customName = false;
            core.autoNameWasOn = true;
            core.mutex.Raise();
        } else if (core.customName) {
            return;
        }
        if (now - core.lastNameProbe < kProbeInterval)
            return;
        core.lastNameProbe = now;
    }
    core.hostWindowProbe.Request();
}

void ApplyHostWindowTitle(TimerCore& core, const std::string& title)
{
    std::string name = ProjectNameFromTitle(title);
    if (name.empty())
        return;
    // A look every few seconds that finds the same name changes nothing the
    // editor shows, so only a new name raises the core's revision.
    std::lock_guard<std::mutex> lock(core.mutex.ForReading());
    // A name the user committed while the probe ran wins.
    if (core.customName || !SettingOn(core.settings[AutoName]) || core.projectName == name)
        return;
    core.projectName = std::move(name);
    core.mutex.Raise();
}

}  // namespace korvane
