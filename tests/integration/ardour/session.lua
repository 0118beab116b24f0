-- A headless Ardour session with the Korvane plug-in between a test signal
-- and a checker on one stereo track.
--
--   ardour7-lua session.lua create|reload lv2|vst3 SESSION_DIR SESSION_NAME
--
-- create: new session, stereo track, signal -> Korvane -> check; reload: the
-- saved session. Both roll the transport for a second, check that the audio
-- passed unchanged, save and close. Any failure ends the script with an error.

io.stdout:setvbuf ("no")
local mode, format, dir, name = arg[1], arg[2], arg[3], arg[4]
assert (mode == "create" or mode == "reload", "mode must be create or reload")
assert (format == "lv2" or format == "vst3", "format must be lv2 or vst3")

ARDOUR.config ():set_hide_dummy_backend (false)
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend and not backend:isnil (), "the dummy audio backend is missing")

local chain = { "Korvane Test Signal", "QL Korvane Free", "Korvane Test Check" }

local function korvane ()
	if format == "lv2" then
		return ARDOUR.LuaAPI.new_plugin (Session, "https://quenlit.audio/plugins/korvane-free", ARDOUR.PluginType.LV2, "")
	end
	return ARDOUR.LuaAPI.new_plugin (Session, "QL Korvane Free", ARDOUR.PluginType.VST3, "")
end

local track
if mode == "create" then
	assert (create_session (dir, name, 48000), "could not create the session")
	track = Session:new_audio_track (2, 2, nil, 1, "Audio", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	-- Each goes in at the front, so the last one added comes first.
	for _, processor in ipairs ({ ARDOUR.LuaAPI.new_luaproc (Session, chain[3]), korvane (), ARDOUR.LuaAPI.new_luaproc (Session, chain[1]) }) do
		assert (not processor:isnil (), "a processor could not be created")
		assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "a processor could not be added")
	end
else
	assert (load_session (dir, name), "could not load the session")
	track = Session:route_by_name ("Audio 1")
	assert (not track:isnil (), "the track is missing")
end

for i, expected in ipairs (chain) do
	local processor = track:nth_plugin (i - 1)
	assert (not processor:isnil () and processor:display_name () == expected, "plug-in " .. i .. " is not " .. expected)
	assert (processor:active (), expected .. " is not active")
end

local counts = track:nth_plugin (2):to_insert ():plugin (0):to_luaproc ():shmem ():to_int (0):array ()
counts[3] = 1
ARDOUR.LuaAPI.usleep (100000)
counts[1] = 0
counts[2] = 0

Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
local rolled = Session:transport_sample ()
local checked, broken = counts[1], counts[2]
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (200000)

print (string.format ("%s %s: rolled to %d, %d samples checked, %d changed", mode, format, rolled, checked, broken))
assert (rolled >= 24000, "the transport did not roll")
-- Two channels for at least half a second at 48 kHz.
assert (checked >= 48000, "too little audio reached the checker")
assert (broken == 0, "the plug-in changed the audio")

assert (Session:save_state ("", false, false, false, false, false) == 0, "could not save the session")
close_session ()
print ("SESSION OK")
