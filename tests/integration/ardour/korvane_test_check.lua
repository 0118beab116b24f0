ardour {
	["type"] = "dsp",
	name = "Korvane Test Check",
	category = "Utility",
	license = "MIT",
	author = "Korvane tests",
	description = "Checks that each channel still carries the ramp of Korvane Test Signal. Shared memory: [1] samples checked, [2] samples that broke the ramp, [3] set by the session to start over."
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
	self:shmem ():allocate (3)
	self:shmem ():clear ()
end

local step = { 7919, 4099 }
local last = {}

function dsp_run (ins, outs, n_samples)
	local counts = self:shmem ():to_int (0):array ()
	if counts[3] ~= 0 then
		counts[3] = 0
		last = {}
	end
	for c = 1, 2 do
		local input = ins[c]:array ()
		for s = 1, n_samples do
			local position = input[s] * 65536 + 32768
			if last[c] ~= nil then
				if position ~= (last[c] + step[c]) % 65536 then
					counts[2] = counts[2] + 1
				end
				counts[1] = counts[1] + 1
			end
			last[c] = position
		end
	end
end
