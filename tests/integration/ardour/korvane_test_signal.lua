ardour {
	["type"] = "dsp",
	name = "Korvane Test Signal",
	category = "Utility",
	license = "MIT",
	author = "Korvane tests",
	description = "Writes a stepped ramp on each channel: every sample is the previous one plus a fixed step, wrapped, on a 1/65536 grid that floats hold exactly."
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local step = { 7919, 4099 }
local position = { 0, 0 }

function dsp_run (ins, outs, n_samples)
	for c = 1, 2 do
		local out = outs[c]:array ()
		for s = 1, n_samples do
			position[c] = (position[c] + step[c]) % 65536
			out[s] = (position[c] - 32768) / 65536
		end
	end
end
