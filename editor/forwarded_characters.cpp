#include "editor/forwarded_characters.h"

#include <map>
#include <mutex>
#include <utility>

namespace DISTRHO {

namespace {

// Every editor of the process. Editors of several hosts' threads may come
// and go at once.
struct Registry {
    std::mutex mutex;
    std::uint64_t lastId = 0;
    std::map<std::uint64_t, ForwardedCharacters::Typist*> typists;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

thread_local std::uint64_t lastOnThisThread = 0;

}  // namespace

ForwardedCharacters::ForwardedCharacters(Typist characterTypist) : typist(std::move(characterTypist))
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    id = ++registry.lastId;
    registry.typists[id] = &typist;
    lastOnThisThread = id;
}

ForwardedCharacters::~ForwardedCharacters()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.typists.erase(id);
}

std::uint64_t ForwardedCharacters::LastOnThisThread()
{
    return lastOnThisThread;
}

bool ForwardedCharacters::Type(std::uint64_t id, unsigned codePoint)
{
    Typist* typist = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto found = registry.typists.find(id);
        if (found != registry.typists.end())
            typist = found->second;
    }
    // Typed on the host's UI thread, the only one that ends the editor.
    return typist != nullptr && (*typist)(codePoint);
}

}  // namespace DISTRHO
