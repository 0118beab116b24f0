// A key that is not in the translation table shows its English text in every
// language, silently. These tests read the program's own sources for the texts
// it hands to the translation function and look each one up in the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/translation_table.h"

namespace korvane {
namespace {

struct Literal {
    std::string text;  // unescaped
    std::size_t offset;  // of the opening quote
    std::size_t end;  // behind the closing quote
};

struct FoundKey {
    std::string file;
    std::string text;
};

// Where the code puts the keys it later translates.
enum class Slot {
    Argument,    // an argument of a call: Translate and the helpers that keep or forward a key
    Assignment,  // a variable that holds a key until a page translates it
    TableField,  // a field of every row of a constant table
    Returned,    // what a function returns for the status line
};
struct KeySlot {
    Slot slot;
    std::string_view name;
    int index = 0;  // argument or field
};
constexpr KeySlot kKeySlots[] = {
    {Slot::Argument, "Translate", 0},
    {Slot::Argument, "ShowStatus", 0},
    {Slot::Argument, "ShowStatusLocked", 0},
    {Slot::Argument, "ShowIfStillLatest", 2},
    {Slot::Argument, "ShowIfLatest", 2},
    {Slot::Argument, "FileDialog", 1},
    {Slot::Argument, "ReportLabel", 0},
    {Slot::Argument, "HeadingCell", 0},
    {Slot::Argument, "PdfInfoRow", 0},
    {Slot::Argument, "DrawTimeRow", 1},
    {Slot::Argument, "MakeSegmentedControl", 3},
    {Slot::Argument, "StatusLine", 0},
    {Slot::Assignment, "blockedKey"},
    {Slot::Assignment, "labelKey"},
    {Slot::Assignment, "hint"},
    {Slot::Assignment, "BadTime"},
    {Slot::Assignment, "StartNotBeforeEnd"},
    {Slot::TableField, "kRowLabels", 0},
    {Slot::TableField, "kRows", 2},
    {Slot::Returned, "WriteExportFile"},
    {Slot::Returned, "FailureMessage"},
    {Slot::Returned, "NotSavedText"},
};
constexpr int kEveryArgument = -1;

// Segment labels that read the same in every language, so have no row.
const std::set<std::string> kSameInEveryLanguage = {"D.M.Y", "Y-M-D", "M/D/Y", "\xE2\x82\xAC", "$", "\xC2\xA3", "CHF"};

char Unescape(std::string_view source, std::size_t& i)
{
    const char c = source[++i];
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'x': {
        std::size_t digits = 0;
        while (i + 1 + digits < source.size() && std::isxdigit(static_cast<unsigned char>(source[i + 1 + digits])))
            ++digits;
        const int value = std::stoi(std::string(source.substr(i + 1, digits)), nullptr, 16);
        i += digits;
        return static_cast<char>(value);
    }
    default: return c;
    }
}

// A source file split into its string literals and the code around them.
struct ScannedSource {
    std::vector<Literal> literals;
    // The source with comments and the insides of literals blanked out, so
    // that brackets and names in them are not taken for code.
    std::string code;
};

// Literals that only white space separates are joined, as the compiler
// joins them.
ScannedSource Scan(std::string_view source)
{
    ScannedSource scanned{{}, std::string(source)};
    std::string& code = scanned.code;
    const auto blank = [&code](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < code.size(); ++k)
            if (code[k] != '\n')
                code[k] = ' ';
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (source.compare(i, 2, "//") == 0) {
            const std::size_t end = std::min(source.find('\n', i), source.size());
            blank(i, end);
            i = end;
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(source.find("*/", i + 2), source.size() - 2) + 2;
            blank(i, end);
            i = end - 1;
        } else if (c == '\'') {
            const std::size_t start = i;
            for (++i; i < source.size() && source[i] != '\''; ++i)
                if (source[i] == '\\')
                    ++i;
            blank(start, i + 1);
        } else if (c == '"') {
            const std::size_t start = i;
            std::string text;
            for (++i; i < source.size() && source[i] != '"'; ++i)
                text += source[i] == '\\' ? Unescape(source, i) : source[i];
            blank(start + 1, i);
            std::vector<Literal>& literals = scanned.literals;
            const bool adjacent =
                !literals.empty() &&
                source.substr(literals.back().end, start - literals.back().end).find_first_not_of(" \t\r\n") ==
                    std::string_view::npos;
            if (adjacent) {
                literals.back().text += text;
                literals.back().end = i + 1;
            } else {
                literals.push_back({text, start, i + 1});
            }
        }
    }
    return scanned;
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordAt(std::string_view code, std::size_t at, std::string_view word)
{
    return code.compare(at, word.size(), word) == 0 && (at == 0 || !IsIdentifierChar(code[at - 1])) &&
           (at + word.size() >= code.size() || !IsIdentifierChar(code[at + word.size()]));
}


// The literals of the text from `from` on that no call nested in it holds:
// up to the bracket that closes the one at `from`, or, when `from` is not a
// bracket, up to the end of the statement; only those of the given argument
// unless that is kEveryArgument. A file extension handed to a nested call is
// not the key.
void TakeLiterals(const ScannedSource& scanned, std::size_t from, int argument, std::vector<std::string>& keys)
{
    const std::string& code = scanned.code;
    const bool statement = std::strchr("([{", code[from]) == nullptr;
    std::vector<char> open;  // brackets opened inside
    int current = 0;
    std::vector<std::size_t> starts;
    for (std::size_t i = statement ? from : from + 1; i < code.size(); ++i) {
        const char c = code[i];
        if (std::strchr("([{", c) != nullptr) {
            open.push_back(c);
        } else if (std::strchr(")]}", c) != nullptr) {
            if (open.empty())
                break;
            open.pop_back();
        } else if (open.empty() && (c == ',' || (statement && c == ';'))) {
            if (c == ';')
                break;
            ++current;
        } else if (c == '"' && std::count(open.begin(), open.end(), '{') == static_cast<long>(open.size()) &&
                   (argument == kEveryArgument || argument == current)) {
            starts.push_back(i);
        }
    }
    for (const Literal& literal : scanned.literals)
        if (std::binary_search(starts.begin(), starts.end(), literal.offset))
            keys.push_back(literal.text);
}

// The next character from `from` on that is not white space, or NUL; its
// position goes to `at`.
char NextCharacter(std::string_view code, std::size_t from, std::size_t& at)
{
    at = code.find_first_not_of(" \t\r\n", from);
    return at == std::string_view::npos ? '\0' : code[at];
}

// Where the bracket at `open` is closed.
std::size_t Closing(std::string_view code, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (std::strchr("([{", code[i]) != nullptr)
            ++depth;
        else if (std::strchr(")]}", code[i]) != nullptr && --depth == 0)
            return i;
    }
    return code.size();
}

void TakeSlot(const ScannedSource& scanned, const KeySlot& slot, std::size_t after, std::vector<std::string>& keys)
{
    const std::string& code = scanned.code;
    std::size_t at = 0;
    const char next = NextCharacter(code, after, at);
    switch (slot.slot) {
    case Slot::Argument:
        if (next == '(')
            TakeLiterals(scanned, at, slot.index, keys);
        break;
    case Slot::Assignment:
        if (next == '=' && code[at + 1] != '=')
            TakeLiterals(scanned, at + 1, kEveryArgument, keys);
        break;
    case Slot::TableField: {
        const std::size_t table = code.find('{', after);
        if (next != '[' || table == std::string::npos)
            break;
        const std::size_t end = Closing(code, table);
        for (std::size_t row = code.find('{', table + 1); row < end; row = code.find('{', Closing(code, row)))
            TakeLiterals(scanned, row, slot.index, keys);
        break;
    }
    case Slot::Returned: {
        // The definition: its parameter list followed by its body.
        std::size_t body = 0;
        if (next != '(' || NextCharacter(code, Closing(code, at) + 1, body) != '{')
            break;
        const std::size_t end = Closing(code, body);
        for (std::size_t word = code.find("return", body); word < end; word = code.find("return", word + 6))
            if (IsWordAt(code, word, "return"))
                TakeLiterals(scanned, word + 6, kEveryArgument, keys);
        break;
    }
    }
}

// The texts a source file hands on as translation keys: those in the slots
// above, and the literals of a range-for over a braced list whose variable
// is `key`.
std::vector<std::string> KeysIn(std::string_view source)
{
    const ScannedSource scanned = Scan(source);
    const std::string& code = scanned.code;
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < code.size(); ++at) {
        for (const KeySlot& slot : kKeySlots)
            if (IsWordAt(code, at, slot.name))
                TakeSlot(scanned, slot, at + slot.name.size(), keys);
        std::size_t next = 0;
        if (IsWordAt(code, at, "key") && NextCharacter(code, at + 3, next) == ':' && code[next + 1] != ':' &&
            NextCharacter(code, next + 1, next) == '{')
            TakeLiterals(scanned, next, kEveryArgument, keys);
    }
    return keys;
}

std::set<std::string> TableKeys()
{
    std::set<std::string> keys;
    for (std::size_t i = 0; i < TranslationTableSize; ++i)
        keys.insert(TranslationTable[i].key);
    return keys;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every source file of the program, the table itself left out.
std::vector<std::filesystem::path> ProgramSources()
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"core", "editor", "i18n", "plugin", "reports"}) {
        const std::filesystem::path root = std::filesystem::path(KORVANE_SOURCE_DIR) / folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h") &&
                entry.path().filename() != "translation_table.cpp")
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<FoundKey> ProgramKeys()
{
    std::vector<FoundKey> found;
    for (const std::filesystem::path& file : ProgramSources())
        for (std::string& key : KeysIn(ReadFile(file)))
            found.push_back({file.filename().string(), std::move(key)});
    return found;
}

TEST(TranslationKeys, FindsTheKeysEachWayTheCodeHandsThemOn)
{
    struct Case {
        const char* source;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {R"c(DrawText(Translate("TOTAL"), "Saira");)c", {"TOTAL"}},
        {R"c(const char* l = Translate(on ? "STOP TIMER" : "START TIMER");)c", {"STOP TIMER", "START TIMER"}},
        {R"c(Translate("Transport " "and audio");)c", {"Transport and audio"}},
        {R"c(Translate("e.g. \"Artist - Album.xlsx\" in iCloud");)c", {"e.g. \"Artist - Album.xlsx\" in iCloud"}},
        {R"c(core.ShowStatus(text.empty() ? "EXPORT FAILED" : Write(WithExtension(c, "csv"), text));)c",
         {"EXPORT FAILED"}},
        {R"c(RequestFile(Action::Export, FileDialog(true, "Export the work log", Name(core, "pdf"), {}, {"pdf"}));)c",
         {"Export the work log"}},
        {R"c(for (const char* key : {"Date", "Person"}) out += Translate(key);)c", {"Date", "Person"}},
        {R"c(clock.labelKey = "OVER BUDGET"; if (labelKey == "x") {})c", {"OVER BUDGET"}},
        {R"c(hint = "Budget"; // Translate("in a comment") )c", {"Budget"}},
        {R"c(/* Translate("TODAY") */ Draw(')', "TODAY"); Translate("SESSION");)c", {"SESSION"}},
        {R"c(MyTranslate("x"); PdfInfoRow("Project", Amount(a) + " / h", true);)c", {"Project"}},
        {R"c(DrawTimeRow(context, "TODAY", Seconds("x"), 190);)c", {"TODAY"}},
        {R"c(MakeSegmentedControl(core, {1, 2}, Unit, {"TIME", "MONEY"}), &group);)c", {"TIME", "MONEY"}},
        {R"c(constexpr Row kRows[2] = {{"CSV", false, "for the client"}, {"PDF", true, "with formulas"}};)c",
         {"for the client", "with formulas"}},
        {R"c(const char* WriteExportFile(int f) { if (f) return Name("x"); return Ok(f) ? "EXPORTED" : "FAILED"; })c",
         {"EXPORTED", "FAILED"}},
        {R"c(WriteExportFile(path, "bytes");)c", {}},
        {R"c(return StatusLine("Saved %s", FormatClockTime(now));)c", {"Saved %s"}},
        {R"c(blockedKey = "THIS IS NOT A KORVANE TEAM FILE"; blocked = blockedKey;)c",
         {"THIS IS NOT A KORVANE TEAM FILE"}},
        {R"c(Draw("Translate(\"x\")");)c", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(KeysIn(c.source), c.keys);
    }
}

TEST(TranslationKeys, EveryKeyTheProgramPassesIsInTheTable)
{
    const std::set<std::string> table = TableKeys();
    const std::vector<FoundKey> found = ProgramKeys();
    std::set<std::string> used;
    for (const FoundKey& key : found) {
        if (kSameInEveryLanguage.count(key.text) != 0)
            continue;
        EXPECT_EQ(table.count(key.text), 1u) << key.file << " passes \"" << key.text << "\", which has no translation";
        used.insert(key.text);
    }
    // The scan must keep seeing the code: were a helper renamed, its keys
    // would drop out of the check unnoticed. Every row but the few whose
    // texts no page shows yet is reached.
    EXPECT_GE(used.size(), table.size() - 8);
}

TEST(TranslationKeys, AMisspeltKeyIsReported)
{
    const std::set<std::string> table = TableKeys();
    const std::string source = R"(
        core.ShowStatus(copy ? "COPY FAILED" : "EXPORT FAILD");
        for (const char* key : {"Date", "Perso"}) out += Translate(key);
    )";
    std::vector<std::string> missing;
    for (const std::string& key : KeysIn(source))
        if (table.count(key) == 0)
            missing.push_back(key);
    EXPECT_EQ(missing, (std::vector<std::string>{"EXPORT FAILD", "Perso"}));
}

}  // namespace
}  // namespace korvane
