// Drives the built korvane.clap through its clap_entry like a host does.

#include "address_space.h"
#include "clap_test_host.h"
#include "failing_allocations.h"
#include "large_project.h"
#include "load_sweep.h"
#include "state_byte_cases.h"

#include "clap/ext/params.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace korvane::testhost {
namespace {

// The id every instance in this suite is created with; RefusesEveryOtherId checks that near
// variants of it, and a null id, give no plug-in.
constexpr const char* kId = "audio.quenlit.korvane-free";

// Counts the entries of /proc/self/task, one per thread of this process, and returns 0 when the
// directory cannot be opened.
int ThreadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        // Skips "." and "..", the only entries that start with a dot; thread entries are numeric.
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// A thread that was joined may stay listed for a moment after the join, the
// longer the busier the machine: the count is read until it is `expected`,
// for at most 10 s, and the last reading returned.
int ThreadCountOnceItIs(int expected) {
    int count = ThreadCount();
    // Stops as soon as the reading equals `expected`. Otherwise it makes 1000 rounds of 10 ms, and
    // the caller's check then shows the last count that differed.
    for (int i = 0; i < 1000 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = ThreadCount();
    }
    return count;
}

// The plug-in module is loaded once for the whole suite and shared by every test through the
// static `module`. The thread counts taken around loading it serve
// EachLiveInstanceHasOneWorkerThread.
class ClapHostTest : public ::testing::Test {
protected:
    // Counts threads just before and just after constructing the module, so a test can show that
    // loading the file started no thread.
    static void SetUpTestSuite() {
        threadsBeforeLoad = ThreadCount();
        module = new ClapModule(KORVANE_CLAP_FILE);
        threadsAfterLoad = ThreadCount();
    }
    // Runs after the last test. Every instance a test made is owned by that test and already
    // destroyed by then.
    static void TearDownTestSuite() {
        delete module;
        module = nullptr;
    }

    // An instance that is created, initialised and active.
    std::unique_ptr<PluginInstance> Running() {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void. A failure is recorded, but the instance is still handed back.
        auto instance = std::make_unique<PluginInstance>(*module, kId);
        EXPECT_NE(instance->Plugin(), nullptr);
        EXPECT_TRUE(instance->Init());
        EXPECT_TRUE(instance->Activate());
        return instance;
    }

    // Saves the whole framework state and returns the text stored under the "korvane" key, the
    // plug-in's own state text that begins with "KORVANE-STATE=".
    static std::string StateValue(PluginInstance& instance) {
        std::string data;
        EXPECT_TRUE(instance.SaveState(data));
        return ParseFrameworkState(data)["korvane"];
    }

    static ClapModule* module;
    static int threadsBeforeLoad;
    static int threadsAfterLoad;
};

ClapModule* ClapHostTest::module = nullptr;
int ClapHostTest::threadsBeforeLoad = 0;
int ClapHostTest::threadsAfterLoad = 0;

// Fills both input channels from one generator seeded with `seed`, so every seed gives the same
// samples on every run, each in [-1, 1).
void FillNoise(StereoBlock& block, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (auto& channel : block.in)
        for (uint32_t i = 0; i < block.frames; ++i)
            channel[i] = sample(random);
}

// Uses memcmp rather than float comparison so the check is bit-exact: NaN never equals itself
// under ==, and -0.0f == 0.0f is true, but both differ under memcmp.
bool OutputMatchesInput(const StereoBlock& block, const std::vector<float> (&expected)[2]) {
    for (int c = 0; c < 2; ++c) {
        if (std::memcmp(block.outputPointers[c], expected[c].data(), sizeof(float) * block.frames) != 0)
            return false;
    }
    return true;
}

// The factory must list exactly one plug-in, and its descriptor must carry these exact strings.
TEST_F(ClapHostTest, DescriptorNamesThePlugIn) {
    const clap_plugin_factory_t* factory = module->Factory();
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->id, kId);
    EXPECT_STREQ(descriptor->name, "QL Korvane Free");
    EXPECT_STREQ(descriptor->vendor, "Quenlit Audio");
    EXPECT_STREQ(descriptor->description, "Tracks your working time in the DAW (start and stop by hand)");
    EXPECT_STREQ(descriptor->version, "1.3.0");
    std::vector<std::string> features;
    // The feature list is a null-terminated array of C strings, read up to its null entry.
    for (const char* const* feature = descriptor->features; *feature != nullptr; ++feature)
        features.emplace_back(*feature);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "utility", "analyzer", "stereo"}));
}

// Each direction must have exactly one port: stereo, two channels, flagged as the main port.
TEST_F(ClapHostTest, OneStereoPortEachWay) {
    auto instance = Running();
    const auto* ports = instance->Extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    for (bool input : {true, false}) {
        SCOPED_TRACE(input ? "input" : "output");
        ASSERT_EQ(ports->count(instance->Plugin(), input), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(ports->get(instance->Plugin(), 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_STREQ(info.name, input ? "Audio Input" : "Audio Output");
        EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    }
}

TEST_F(ClapHostTest, InstancesCarryTheFactoryDescriptor) {
    auto instance = Running();
    const clap_plugin_factory_t* factory = module->Factory();
    // Compares pointers, not strings: the instance must point at the very descriptor object the
    // factory returns.
    EXPECT_EQ(instance->Plugin()->desc, factory->get_plugin_descriptor(factory, 0));
    EXPECT_STREQ(instance->Plugin()->desc->version, "1.3.0");
}

TEST_F(ClapHostTest, OffersNoParameters) {
    // An empty parameter list gains the host nothing, and some hosts'
    // parameter checks stumble over it.
    auto instance = Running();
    EXPECT_EQ(instance->Extension<clap_plugin_params_t>(CLAP_EXT_PARAMS), nullptr);
}

// The ids differ from kId by a suffix, a trailing space, a shorter prefix, letter case and
// emptiness. None of them may create a plug-in.
TEST_F(ClapHostTest, RefusesEveryOtherId) {
    for (const char* id : {"audio.quenlit.korvane-free-extra", "audio.quenlit.korvane-free ", "audio.quenlit.korvane",
                           "AUDIO.QUENLIT.KORVANE-FREE", ""}) {
        SCOPED_TRACE(id);
        PluginInstance instance(*module, id);
        EXPECT_EQ(instance.Plugin(), nullptr);
    }
    const clap_plugin_factory_t* factory = module->Factory();
    TestHost host;
    // A null plugin_id passed straight to create_plugin must give null.
    EXPECT_EQ(factory->create_plugin(factory, host.Host(), nullptr), nullptr);
}

// Every frame count, including an empty block of 0 frames, is run out of place and in place, on
// two instances in turn. Each block gets a fresh seed, so no two blocks carry the same noise.
TEST_F(ClapHostTest, BlocksPassBitExactInPlaceAndOutOfPlace) {
    auto first = Running();
    auto second = Running();
    unsigned seed = 1;
    for (uint32_t frames : {0u, 1u, 17u, 512u, 4096u}) {
        for (bool inPlace : {false, true}) {
            for (PluginInstance* instance : {first.get(), second.get()}) {
                SCOPED_TRACE(testing::Message() << frames << " frames, in place " << inPlace);
                StereoBlock block(frames, inPlace);
                FillNoise(block, seed++);
                // The copy is taken before Process, so the comparison does not depend on what
                // Process leaves in the block's buffers.
                const std::vector<float> expected[2] = {block.in[0], block.in[1]};
                EXPECT_EQ(instance->Process(block, inPlace), CLAP_PROCESS_CONTINUE);
                EXPECT_TRUE(OutputMatchesInput(block, expected));
            }
        }
    }
}

// Quiet NaN, infinity and negative zero must come out bit for bit. An ordinary block after them
// must pass too, and the saved state text must equal the text from before.
TEST_F(ClapHostTest, NanAndInfinityPassWithoutHarm) {
    auto instance = Running();
    const std::string before = StateValue(*instance);

    StereoBlock strange(64, false);
    for (uint32_t i = 0; i < 64; ++i) {
        strange.in[0][i] = std::numeric_limits<float>::quiet_NaN();
        // Odd indices get +infinity and even ones -0.0f: index 0 is -0.0f and index 1 is
        // +infinity.
        strange.in[1][i] = i % 2 ? std::numeric_limits<float>::infinity() : -0.0f;
    }
    const std::vector<float> strangeInput[2] = {strange.in[0], strange.in[1]};
    EXPECT_EQ(instance->Process(strange, true), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(OutputMatchesInput(strange, strangeInput));

    StereoBlock normal(256, false);
    FillNoise(normal, 99);
    const std::vector<float> normalInput[2] = {normal.in[0], normal.in[1]};
    EXPECT_EQ(instance->Process(normal), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(OutputMatchesInput(normal, normalInput));
    EXPECT_EQ(StateValue(*instance), before);
}

TEST_F(ClapHostTest, EventsTheFrameworkCannotHandleAreIgnored) {
    auto instance = Running();
    // The plug-in has no parameters: neither a value for an unknown space nor
    // one for a parameter that does not exist may reach it.
    const std::vector<TestEvent> events = {ParamValueEvent(0x4d2, 0, 1.0), ParamValueEvent(0x4d2, 7, 0.5),
                                           ParamValueEvent(CLAP_CORE_EVENT_SPACE_ID, 0, 1.0),
                                           ParamValueEvent(CLAP_CORE_EVENT_SPACE_ID, 12345, 1.0)};
    StereoBlock block(128, false);
    FillNoise(block, 7);
    const std::vector<float> expected[2] = {block.in[0], block.in[1]};
    EXPECT_EQ(instance->Process(block, false, events), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(OutputMatchesInput(block, expected));
}

TEST_F(ClapHostTest, EventsThePlugInDoesNotUseLeaveNoTraceInTheHostLog) {
    // The framework takes several of these for MIDI of the wrong size and
    // complains on stderr once per event, in every block a host sends them.
    auto instance = Running();
    // Each event has the given core type and byte size. The MIDI event 8 bytes longer than its
    // struct and the unknown type 0x7fff test sizes and types the plug-in does not expect.
    const std::vector<TestEvent> events = {
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, sizeof(clap_event_transport_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, sizeof(clap_event_param_mod_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, sizeof(clap_event_param_gesture_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_END, sizeof(clap_event_param_gesture_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, sizeof(clap_event_midi_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, sizeof(clap_event_midi_t) + 8),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, sizeof(clap_event_midi_sysex_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI2, sizeof(clap_event_midi2_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, sizeof(clap_event_note_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_EXPRESSION, sizeof(clap_event_note_expression_t)),
        ZeroEvent(CLAP_CORE_EVENT_SPACE_ID, 0x7fff, sizeof(clap_event_header_t)),
    };
    StereoBlock block(128, false);
    FillNoise(block, 8);
    const std::vector<float> expected[2] = {block.in[0], block.in[1]};
    // Capture starts just before Process and is read just after it, so only output from this one
    // call has to be empty.
    testing::internal::CaptureStderr();
    const clap_process_status status = instance->Process(block, true, events);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(OutputMatchesInput(block, expected));
    EXPECT_EQ(log, "");
}

// Unlike Running(), this activates with Activate(1) inside the stderr capture, so a message
// written while activating would fail the test too.
TEST_F(ClapHostTest, OneFrameBlocksLeaveNoTraceInTheHostLog) {
    PluginInstance instance(*module, kId);
    ASSERT_TRUE(instance.Init());
    testing::internal::CaptureStderr();
    const bool active = instance.Activate(1);
    StereoBlock block(1, false);
    FillNoise(block, 9);
    const std::vector<float> expected[2] = {block.in[0], block.in[1]};
    const clap_process_status status = instance.Process(block, true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(active);
    EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(OutputMatchesInput(block, expected));
    EXPECT_EQ(log, "");
}

TEST_F(ClapHostTest, StateIsTheStateTextAndLoadsIntoAFreshInstance) {
    auto source = Running();
    std::string value = StateValue(*source);
    // rfind with start position 0 only matches at the front, so this checks that the text begins
    // with "KORVANE-STATE=".
    ASSERT_EQ(value.rfind("KORVANE-STATE=", 0), 0u) << value;

    // Change what a user would have changed, so that the load is visible.
    const std::string rate = "\nrate=50\n";
    const size_t at = value.find(rate);
    ASSERT_NE(at, std::string::npos) << value;
    value.replace(at, rate.size(), "\nrate=75\n");
    // Only "\nname=" is replaced, so any old name would stay behind the new one. The check for
    // "\nname=Second Song\n" therefore needs the fresh instance's name to be empty.
    value.replace(value.find("\nname="), 6, "\nname=Second Song");

    auto target = Running();
    ASSERT_TRUE(target->LoadState(MakeFrameworkState("korvane", value)));
    const std::string restored = StateValue(*target);
    EXPECT_NE(restored.find("\nrate=75\n"), std::string::npos) << restored;
    EXPECT_NE(restored.find("\nname=Second Song\n"), std::string::npos) << restored;
}

// The name and a team path of 1500 'x' characters are loaded first. Each chunk size must then save
// the same bytes as one whole save, and load into a new instance with the same state text.
TEST_F(ClapHostTest, StateSurvivesStreamsThatMoveAFewBytesPerCall) {
    auto source = Running();
    std::string value = StateValue(*source);
    value.replace(value.find("\nname="), 6, "\nname=Streamed");
    // Longer than the framework's read buffer, so that a short read can fall
    // inside a key or a value.
    value.replace(value.find("\nteam="), 6, "\nteam=/home/someone/" + std::string(1500, 'x'));
    ASSERT_TRUE(source->LoadState(MakeFrameworkState("korvane", value)));
    std::string whole;
    ASSERT_TRUE(source->SaveState(whole));

    // A chunk of 1 byte splits every key and value. 511 bytes lands reads at uneven points inside
    // the 1500-character team value.
    for (size_t chunk : {1u, 3u, 7u, 511u}) {
        SCOPED_TRACE(testing::Message() << chunk << " bytes per call");
        std::string saved;
        ASSERT_TRUE(source->SaveState(saved, chunk));
        EXPECT_EQ(saved, whole);

        auto target = Running();
        ASSERT_TRUE(target->LoadState(saved, chunk));
        std::string reloaded;
        ASSERT_TRUE(target->SaveState(reloaded));
        EXPECT_EQ(ParseFrameworkState(reloaded)["korvane"], ParseFrameworkState(whole)["korvane"]);
    }
}

// A team member's note may hold any byte, NUL included. The framework keeps
// the state as a C string, so a NUL that reached the state would end it there
// and every later work-log line and the album link would be lost on reload.
TEST_F(ClapHostTest, TeamNoteWithANulLosesNothingOnReload) {
    char folder[] = "/tmp/korvane-nul-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string teamPath = std::string(folder) + "/Team.korvane";
    {
        // Team entry lines are tab-separated. Entry b-1's note holds "mix", a NUL byte, then
        // "fix", and entry c-1 follows it in the file.
        const std::string team = std::string("KORVANE-TEAM\t1\n") +
                                 "E\tb-1\tBob\t1700000100.000\t1700000160.000\t0\t1700000160.000\tmix" +
                                 std::string(1, '\0') + "fix\n" +
                                 "E\tc-1\tBob\t1700000200.000\t1700000260.000\t0\t1700000260.000\tlater\n";
        std::ofstream file(teamPath, std::ios::binary);
        file << team;
    }

    auto source = Running();
    std::string value = StateValue(*source);
    // Assumes a new instance saves an empty "team=" line. It is pointed at the file written above.
    value.replace(value.find("\nteam=\n"), 7, "\nteam=" + teamPath + "\n");
    // Everything from "\nlog=" to the end is replaced, so the log and album lines must be the last
    // in the state text. Line breaks inside a value are written as the two characters backslash
    // and n.
    value.replace(value.find("\nlog="), value.size() - value.find("\nlog="),
                  "\nlog=KORVANE-LOG\t1\\nE\ta-1\tAnn\t1700000000.000\t1700000060.000\t0\t1700000060.000\tmine\\n"
                  "\nalbum=ALBUMLINK 1\\n\\n0123456789abcdef\\nSong\\nKORVANE-ALBUM 1\\n\n");
    ASSERT_TRUE(source->LoadState(MakeFrameworkState("korvane", value)));

    const auto holdsEverything = [](const std::string& state) {
        return state.find("\tb-1\t") != std::string::npos && state.find("\tc-1\t") != std::string::npos &&
               state.find("\ta-1\t") != std::string::npos &&
               state.find("\nalbum=ALBUMLINK 1\\n\\n0123456789abcdef\\nSong\\n") != std::string::npos;
    };
    // The team thread merges the file soon after the load.
    std::string synced;
    // Polls every 50 ms, for at most 600 rounds (30 s), until entry b-1 from the team file shows
    // up in the state.
    for (int i = 0; i < 600 && synced.find("\tb-1\t") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        synced = StateValue(*source);
    }
    EXPECT_TRUE(holdsEverything(synced)) << synced;
    // The NUL is gone from the stored note: "mix", NUL, "fix" is saved as "mixfix", followed by an
    // escaped line end.
    EXPECT_NE(synced.find("\tmixfix\\n"), std::string::npos) << synced;

    auto target = Running();
    std::string saved;
    ASSERT_TRUE(source->SaveState(saved));
    ASSERT_TRUE(target->LoadState(saved));
    const std::string reloaded = StateValue(*target);
    EXPECT_TRUE(holdsEverything(reloaded)) << reloaded;

    source.reset();
    target.reset();
    std::filesystem::remove_all(folder);
}

// Each case puts text holding 0xFE or 0xFF bytes under one key. The frame uses 0xFE as a
// terminator, as the cut at the frame's first 0xFE byte in
// StreamsWithoutTheFrameworkFramingAreRefused shows. The line must be saved verbatim, the album
// line must stay kAlbumLine, and a new instance must reload the same text.
TEST_F(ClapHostTest, Bytes0xFEAnd0xFFInAnyTextLoseNothingOnReload) {
    auto source = Running();
    const std::string initial = StateValue(*source);
    for (const StateByteCase& c : StateByteCases()) {
        SCOPED_TRACE(c.key);
        const std::string value = WithByteCase(initial, c);
        ASSERT_TRUE(source->LoadState(MakeFrameworkState("korvane", value)));
        std::string saved;
        ASSERT_TRUE(source->SaveState(saved));
        const std::string written = ParseFrameworkState(saved)["korvane"];
        EXPECT_NE(written.find("\n" + std::string(c.key) + "=" + c.value + "\n"), std::string::npos) << written;
        EXPECT_EQ(written.substr(written.find("\nalbum=")), kAlbumLine);

        auto target = Running();
        ASSERT_TRUE(target->LoadState(saved));
        EXPECT_EQ(StateValue(*target), written);
    }
}

// Here the framework frame is intact and only its text is foreign: empty, arbitrary, a cut prefix,
// or the prefix in lower case. LoadState reports success and the state stays as it was.
TEST_F(ClapHostTest, EmptyOrForeignStateChangesNothing) {
    auto instance = Running();
    const std::string before = StateValue(*instance);
    for (const std::string& value : {std::string(), std::string("hello"), std::string("KORVANE-STAT"),
                                     std::string("korvane-state=1\nrate=75\n")}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(instance->LoadState(MakeFrameworkState("korvane", value)));
        EXPECT_EQ(StateValue(*instance), before);
    }
}

// Unlike the case above, a broken or missing frame makes LoadState return false and change
// nothing. The framed copy with rate=75 loads at the end, which shows the cases failed because of
// their framing.
TEST_F(ClapHostTest, StreamsWithoutTheFrameworkFramingAreRefused) {
    auto instance = Running();
    std::string changed = StateValue(*instance);
    changed.replace(changed.find("\nrate=50\n"), 9, "\nrate=75\n");
    const std::string framed = MakeFrameworkState("korvane", changed);
    // Several cases are cut at this end marker, so it must be present in the frame.
    ASSERT_NE(framed.find("__dpf_state_end__"), std::string::npos);
    const std::string before = StateValue(*instance);

    std::mt19937 random(12);
    std::string noise(3000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"random bytes", noise},
        {"the state text without a frame", changed},
        {"a frame cut after its value", framed.substr(0, framed.find("__dpf_state_end__"))},
        {"a frame cut before its terminator", framed.substr(0, framed.find('\xfe'))},
        {"a frame with its key but no value", framed.substr(0, framed.find("KORVANE-STATE"))},
        {"a frame behind other bytes", "x" + framed},
    };
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        // SIZE_MAX hands the whole stream over at once; 1 hands it over one byte per call.
        for (size_t chunk : {size_t{1}, SIZE_MAX}) {
            EXPECT_FALSE(instance->LoadState(data, chunk));
            EXPECT_EQ(StateValue(*instance), before);
        }
    }
    EXPECT_TRUE(instance->LoadState(framed));
    EXPECT_NE(StateValue(*instance), before);
}

TEST_F(ClapHostTest, HostMistakesCrashNothing) {
    auto instance = Running();
    // Running() already activated the instance, so this activate is a second call with no
    // deactivate in between.
    EXPECT_TRUE(instance->Plugin()->activate(instance->Plugin(), 48000.0, 1, 4096));
    StereoBlock empty(0, false);
    EXPECT_EQ(instance->Process(empty, true), CLAP_PROCESS_CONTINUE);
    // The second Deactivate and the Deactivate of an instance that was never activated must both
    // return without harm.
    instance->Deactivate();
    instance->Deactivate();

    PluginInstance neverActivated(*module, kId);
    ASSERT_TRUE(neverActivated.Init());
    neverActivated.Deactivate();
}

// With no room for a thread's stack the worker cannot start: the host gets
// null from create_plugin, and the next instance, with room again, starts as
// usual.
TEST_F(ClapHostTest, InstanceWhoseWorkerCannotStartIsRefused) {
    auto running = Running();
    TestHost host;
    const clap_plugin_t* refused = nullptr;
    int threads = 0;
    int threadsAfter = 0;
    {
        // Resources are limited only inside this scope. The thread count is read under the same
        // limit, both before and after the create call.
        const NoRoomForThreads limit;
        ASSERT_TRUE(limit.applied);
        threads = ThreadCount();
        refused = module->Factory()->create_plugin(module->Factory(), host.Host(), kId);
        // Waits because a worker that started and was joined may still be listed for a moment.
        threadsAfter = ThreadCountOnceItIs(threads);
    }
    EXPECT_EQ(refused, nullptr);
    // Destroys the plug-in only when the expectation above failed, so that instance does not
    // outlive the test.
    if (refused != nullptr)
        refused->destroy(refused);
    EXPECT_EQ(threadsAfter, threads);
    // With room again, a new instance and the one made before the limit must both still give a
    // state text.
    auto next = Running();
    EXPECT_FALSE(StateValue(*next).empty());
    EXPECT_FALSE(StateValue(*running).empty());
}

// One allocation of the plug-in's fails, each in turn, while an instance is
// made, activated, played, deactivated and saved: every call answers failure
// or does its work, none lets an exception into the host, which would end it,
// and an instance that failed leaves no worker thread running behind.
TEST_F(ClapHostTest, EachFailedAllocationIsAFailureTheHostHears) {
    // The reference state comes from a fresh instance, made before any allocation fails. The last
    // check compares a new instance against it.
    const std::string value = StateValue(*Running());
    const int threads = ThreadCount();
    size_t nth = 1;
    // Round nth makes the nth allocation fail. The loop ends after the first round in which no
    // failure fired, meaning the whole sequence made fewer than nth allocations. With 40
    // allocations, rounds 1 to 41 run and nth ends at 42.
    for (bool failed = true; failed; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        std::unique_ptr<PluginInstance> instance;
        bool saved = false;
        std::string data;
        {
            const FailingAllocation failing(module->Factory(), nth);
            instance = std::make_unique<PluginInstance>(*module, kId);
            if (instance->Plugin() != nullptr && instance->Init() && instance->Activate()) {
                StereoBlock block(64, false);
                instance->Process(block);
                instance->Deactivate();
                saved = instance->SaveState(data);
            }
            // Read inside the scope, while `failing` still exists.
            failed = failing.Failed();
        }
        // A save that succeeded even though an allocation failed must still hold a whole state
        // text.
        if (saved) {
            EXPECT_EQ(ParseFrameworkState(data)["korvane"].substr(0, 14), "KORVANE-STATE=");
        }
        instance.reset();
        // Whatever step failed, destroying the instance must leave the thread count where it was
        // before the round.
        EXPECT_EQ(ThreadCountOnceItIs(threads), threads);
        ASSERT_LT(nth, 5000u);
    }
    // Shows that failures were really injected along a sequence of more than ten allocations.
    EXPECT_GT(nth, 10u);
    // Nothing of the failures stays behind for the next instance.
    EXPECT_EQ(StateValue(*Running()), value);
}

// A project loaded from the host and saved while memory runs short: each
// save either holds every entry or tells the host that it failed.
TEST_F(ClapHostTest, LoadedProjectSavedUnderMemoryPressureKeepsEveryEntryOrFails) {
    auto instance = Running();
    ASSERT_TRUE(instance->LoadState(MakeFrameworkState("korvane", WithLargeLog(StateValue(*instance)))));
    // Saves that went through although an allocation failed: the restored
    // text stood in for the one that could not be built.
    int recovered = 0;
    size_t nth = 1;
    for (bool failed = true; failed; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        std::string data;
        bool saved = false;
        {
            const FailingAllocation failing(module->Factory(), nth);
            saved = instance->SaveState(data);
            failed = failing.Failed();
        }
        // Counts the saves that succeeded although an allocation in them failed. There must be at
        // least one.
        recovered += saved && failed;
        if (saved) {
            // Every successful save must hold all entries of the large log, never a shortened one.
            EXPECT_EQ(LargeLogEntries(ParseFrameworkState(data)["korvane"]), kLargeProjectEntries);
        }
        ASSERT_LT(nth, 5000u);
    }
    EXPECT_GT(recovered, 0);
    EXPECT_EQ(LargeLogEntries(StateValue(*instance)), kLargeProjectEntries);
}

// The team sync thread meets failed allocations, from its first one on and
// from later ones, for as long as memory stays short: it neither ends the
// host nor stops, and once memory is back another member's entry arrives.
TEST_F(ClapHostTest, TeamSyncThreadOutlivesFailedAllocations) {
    char folder[] = "/tmp/korvane-team-memory-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string teamPath = std::string(folder) + "/Team of the band.korvane";
    // Appends one entry line for `id` to the team file. The header is written only when tellp
    // reports position 0 on opening.
    const auto addEntry = [&teamPath](const char* id) {
        std::ofstream file(teamPath, std::ios::binary | std::ios::app);
        if (file.tellp() == 0)
            file << "KORVANE-TEAM\t1\n";
        file << "E\t" << id << "\tBob\t1700000100.000\t1700000160.000\t0\t1700000160.000\t\n";
    };
    addEntry("b-1");
    auto instance = Running();
    std::string value = StateValue(*instance);
    value.replace(value.find("\nteam=\n"), 7, "\nteam=" + teamPath + "\n");
    ASSERT_TRUE(instance->LoadState(MakeFrameworkState("korvane", value)));
    // Polls the state every 20 ms for at most 30 s, looking for `id` between tabs as an entry
    // field.
    const auto arrives = [&](const char* id) {
        const std::string field = std::string("\t") + id + "\t";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (StateValue(*instance).find(field) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    };
    ASSERT_TRUE(arrives("b-1"));

    // Each round waits up to 30 s for the sync thread to meet an injected failure, and fails the
    // test if none came.
    for (size_t nth : {1u, 2u, 4u}) {
        SCOPED_TRACE(testing::Message() << "from allocation " << nth);
        const FailingAllocation failing(module->Factory(), nth, size_t{1} << 30, FailingCalls::OperatorNew,
                                        FailingAllocation::AllThreads, "korvane-team");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!failing.Failed() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(failing.Failed());
    }
    // Written after the last failing round has ended, so the entry can only arrive if the sync
    // thread kept running through the failures.
    addEntry("c-1");
    EXPECT_TRUE(arrives("c-1"));

    instance.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(ClapHostTest, EachFailedAllocationInALoadKeepsTheProjectOrLoadsItWhole) {
    auto instance = Running();
    // `before` is taken after a round trip through LoadState, so it is a text as produced by a
    // load.
    ASSERT_TRUE(instance->LoadState(MakeFrameworkState("korvane", StateValue(*instance))));
    const std::string before = StateValue(*instance);
    const std::string frame = MakeFrameworkState("korvane", OtherProject(before));
    std::string whole;
    {
        // A separate instance loads the other project without failures, giving `whole`, the text a
        // complete load must produce.
        auto reference = Running();
        ASSERT_TRUE(reference->LoadState(frame));
        whole = StateValue(*reference);
    }
    // The helper gets the load, a way to read the state and a way to put `before` back. Per the
    // test's name, after each failed allocation the state must equal `before` or `whole`.
    ExpectEachFailedLoadKeepsTheProjectOrLoadsItWhole(
        module->Factory(), before, whole, [&] { return instance->LoadState(frame); },
        [&] { return StateValue(*instance); },
        [&] { EXPECT_TRUE(instance->LoadState(MakeFrameworkState("korvane", before))); });
}

TEST_F(ClapHostTest, EachLiveInstanceHasOneWorkerThread) {
    // The entry's init made the description-only instance: no worker for it.
    EXPECT_EQ(threadsAfterLoad, threadsBeforeLoad);
    const int idle = ThreadCount();
    {
        PluginInstance first(*module, kId);
        PluginInstance second(*module, kId);
        // Each with the thread that looks for the host window beside it.
        EXPECT_EQ(ThreadCount(), idle + 4);
    }
    // Once both instances are destroyed, the count must fall back to `idle`.
    EXPECT_EQ(ThreadCountOnceItIs(idle), idle);
}

TEST_F(ClapHostTest, DestroyDoesNotWaitOutTheWorkerTick) {
    // Each instance is destroyed 30 ms into its worker's 100 ms wait; a
    // worker that sat the wait out would hold each destruction for about
    // 70 ms.
    std::chrono::steady_clock::duration destroying{};
    // Five instances in total. 150 ms allows an average of 30 ms per destruction, while sitting
    // out the rest of the wait would take about 5 × 70 = 350 ms.
    for (int i = 0; i < 5; ++i) {
        auto instance = Running();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto start = std::chrono::steady_clock::now();
        instance->Deactivate();
        instance->Destroy();
        destroying += std::chrono::steady_clock::now() - start;
    }
    EXPECT_LT(destroying, std::chrono::milliseconds(150));
}

}  // namespace
}  // namespace korvane::testhost
