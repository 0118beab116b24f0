// A small LV2 host on lilv, the library through which LV2 hosts on Debian
// (Ardour, jalv) save and reopen a plug-in's state: the built LV2 deliverable
// is saved with lilv_state_save into a Turtle file and restored from it with
// lilv_state_new_from_file, as a host does when it saves a project and opens
// it again. What comes back must be what the CLAP deliverable, which no
// Turtle reader stands between, hands back for the same state text.

#include "clap_test_host.h"
#include "framework_state_frame.h"

#include "lv2_test_host.h"
#include "state_byte_cases.h"

#include "lilv/lilv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testhost {
namespace {

constexpr const char* kPluginUri = "https://quenlit.audio/plugins/korvane-free";

const void* NoPortValue(const char*, void*, uint32_t* size, uint32_t* type) {
    *size = 0;
    *type = 0;
    return nullptr;
}

void IgnorePortValue(const char*, void*, const void*, uint32_t, uint32_t) {}

class LilvStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { clap = new ClapModule(KORVANE_CLAP_FILE); }
    static void TearDownTestSuite() {
        delete clap;
        clap = nullptr;
    }

    LilvStateTest() {
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, KORVANE_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, kPluginUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        char folder[] = "/tmp/korvane-lilv-XXXXXX";
        if (mkdtemp(folder) != nullptr)
            work = folder;
    }
    ~LilvStateTest() override {
        for (LilvInstance* instance : instances)
            lilv_instance_free(instance);
        lilv_world_free(world);
        if (!work.empty())
            std::filesystem::remove_all(work);
    }

    LilvInstance* Instantiate() {
        LilvInstance* instance = lilv_plugin_instantiate(plugin, 48000.0, host.Features());
        if (instance != nullptr)
            instances.push_back(instance);
        return instance;
    }

    void Restore(LilvInstance* instance, const std::string& text) {
        EXPECT_EQ(RestoreStateText(lilv_instance_get_descriptor(instance), lilv_instance_get_handle(instance), host,
                                   text),
                  LV2_STATE_SUCCESS);
    }

    std::string StateText(LilvInstance* instance) {
        std::string text;
        EXPECT_EQ(SaveStateText(lilv_instance_get_descriptor(instance), lilv_instance_get_handle(instance), host, text),
                  LV2_STATE_SUCCESS);
        return text;
    }

    // A host's save of `instance` into a folder of its own and the reopening
    // of what it wrote, restored into a new instance.
    LilvInstance* SavedAndReopened(LilvInstance* instance) {
        const std::string folder = work + "/save-" + std::to_string(++saves);
        LilvState* state = lilv_state_new_from_instance(plugin, instance, &host.map, nullptr, nullptr, nullptr,
                                                        folder.c_str(), NoPortValue, nullptr,
                                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
        EXPECT_NE(state, nullptr);
        if (state == nullptr)
            return nullptr;
        EXPECT_EQ(lilv_state_save(world, &host.map, &host.unmap, state, nullptr, folder.c_str(), "state.ttl"), 0);
        lilv_state_free(state);

        LilvState* reopened = lilv_state_new_from_file(world, &host.map, nullptr, (folder + "/state.ttl").c_str());
        EXPECT_NE(reopened, nullptr) << "lilv could not read the saved state";
        if (reopened == nullptr)
            return nullptr;
        LilvInstance* next = Instantiate();
        lilv_state_restore(reopened, next, IgnorePortValue, nullptr, 0, nullptr);
        lilv_state_free(reopened);
        return next;
    }

    // What the CLAP deliverable saves after loading `text`.
    static std::string ClapStateText(const std::string& text) {
        PluginInstance instance(*clap, "audio.quenlit.korvane-free");
        EXPECT_TRUE(instance.Init());
        EXPECT_TRUE(instance.LoadState(MakeFrameworkState("korvane", text)));
        std::string data;
        EXPECT_TRUE(instance.SaveState(data));
        return ParseFrameworkState(data)["korvane"];
    }

    static ClapModule* clap;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvInstance*> instances;
    std::string work;
    int saves = 0;
    Lv2HostFeatures host;
};

ClapModule* LilvStateTest::clap = nullptr;

struct TextCase {
    const char* what;
    const char* key;
    // The value as it stands in the state text.
    std::string value;
};

std::string AllBytes(unsigned char from, unsigned char to) {
    std::string bytes;
    for (unsigned c = from; c <= to; ++c) {
        if (c != '\\' && c != '\n' && c != '\r')
            bytes += static_cast<char>(c);
    }
    return bytes;
}

std::string LogOf(const std::string& notes) {
    return "KORVANE-LOG\t1\\n" + notes;
}

std::string Entry(const char* id, const char* user, const std::string& note) {
    return std::string("E\t") + id + "\t" + user + "\t1700000000.000\t1700000060.000\t0\t1700000060.000\t" + note +
           "\\n";
}

// State texts as the plug-in and its earlier versions wrote them: raw bytes
// of every value (0xFE and 0xFF escaped, as the CLAP and VST3 frames cannot
// carry them raw), quotes where the Turtle reader stumbles, backslashes at
// the ends, and the escapes of earlier versions.
std::vector<TextCase> TextCases() {
    const std::string entriesAfter = Entry("b-1", "Ann", "second") + Entry("c-1", "Ann", "third") +
                                     Entry("d-1", "Ann", "fourth");
    return {
        {"every byte in the name", "name", AllBytes(1, 0xfd) + "\\xfe\\xff\\\\\\n\\r"},
        {"every byte in a note", "log", LogOf(Entry("a-1", "Ann", AllBytes(0x20, 0xfd) + "\\xfe\\xff") + entriesAfter)},
        {"a note ending in a quote", "log", LogOf(Entry("a-1", "Ann", "Recorded \"take 3\"") + entriesAfter)},
        {"a quote before a backslash", "name", "a\"\\\\b"},
        {"a quote, a backslash, an accent", "name", "\"\\\\\xc3\xa9"},
        {"a quote ending the value", "team", "/tmp/no such team \""},
        {"three quotes", "name", "say \"\"\"hi\"\"\" \"\""},
        {"an escaped backslash at the end", "name", "ends with\\\\"},
        {"a lone backslash at the end", "name", "lone\\"},
        {"a Latin-1 team note", "log",
         LogOf(Entry("a-1", "J\xf6rg", "caf\xe9 cr\xe8me") + Entry("b-1", "Bob", "\xe9t\xe9") + entriesAfter)},
        {"UTF-8 cut short or overlong", "user", "\xc3 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82"},
        {"earlier escapes of 0xFE and 0xFF", "name", "\\xferna \\xff"},
        {"earlier escapes in a path", "logo", "/tmp/l\\xfeg\\xff.png"},
        {"earlier escapes in a note", "log", LogOf(Entry("a-1", "Ann", "y\\xffes\\xfe") + entriesAfter)},
        {"hex escapes of quotes and Latin-1", "name", "\\x22quoted\\x22 caf\\xe9 \\\\x22"},
    };
}

TEST_F(LilvStateTest, EveryStateTextSurvivesTwoSavesAndReopens) {
    ASSERT_NE(plugin, nullptr) << "the bundle " KORVANE_LV2_BUNDLE " holds no " << kPluginUri;
    ASSERT_FALSE(work.empty());
    const std::string initial = ClapStateText("KORVANE-STATE=1\n");
    ASSERT_EQ(initial.rfind("KORVANE-STATE=", 0), 0u) << initial;
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.what);
        const std::string text = WithLine(initial, c.key, c.value);
        const std::string expected = ClapStateText(text);
        LilvInstance* instance = Instantiate();
        ASSERT_NE(instance, nullptr);
        Restore(instance, text);
        ASSERT_EQ(StateText(instance), expected);
        for (int round = 1; round <= 2; ++round) {
            instance = SavedAndReopened(instance);
            if (instance == nullptr)
                break;
            EXPECT_EQ(StateText(instance), expected) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace korvane::testhost
