#pragma once

#include "clap/events.h"

namespace korvane {

// A view of a host's input event list that shows the framework only what the
// plug-in uses: parameter values of the core event space for parameters that
// exist. A parameter value for a missing index would be written past the
// framework's parameter cache; events of other spaces belong to extensions
// this plug-in does not implement; and the framework takes transport,
// parameter modulation and gesture events for MIDI and, as they are not MIDI
// sized, complains about each one in the host's log.
//
// Built on the audio thread for every block: it allocates nothing and walks
// the source list once to count, then serves in-order reads in constant time.
class EventFilter {
public:
    EventFilter(const clap_input_events_t* source, uint32_t parameterCount);
    EventFilter(const EventFilter&) = delete;
    EventFilter& operator=(const EventFilter&) = delete;

    // Null when the source is null.
    const clap_input_events_t* List() const;

private:
    bool Accepted(const clap_event_header_t* event) const;
    uint32_t NextAccepted(uint32_t sourceIndex) const;
    const clap_event_header_t* At(uint32_t index);

    static uint32_t CLAP_ABI Size(const clap_input_events_t* list);
    static const clap_event_header_t* CLAP_ABI Get(const clap_input_events_t* list, uint32_t index);

    const clap_input_events_t* source;
    uint32_t parameterCount;
    uint32_t sourceSize = 0;
    uint32_t count = 0;
    // The last read: filtered index and where it lies in the source, so that
    // reading in order costs one step.
    bool hasCursor = false;
    uint32_t cursorIndex = 0;
    uint32_t cursorSourceIndex = 0;
    clap_input_events_t list;
};

}  // namespace korvane
