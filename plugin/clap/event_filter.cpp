/*
 * Gives the framework a second event list whose ctx is this filter: the constructor counts
 * accepted events once, Size returns that count, and Get forwards to At, which walks on from the
 * cursor left by the previous read.
 */
#include "event_filter.h"

namespace korvane {

EventFilter::EventFilter(const clap_input_events_t* source, uint32_t parameterCount)
    : source(source), parameterCount(parameterCount), list{this, &EventFilter::Size, &EventFilter::Get} {
    if (source == nullptr)
        return;
    sourceSize = source->size(source);
    for (uint32_t i = 0; i < sourceSize; ++i) {
        if (Accepted(source->get(source, i)))
            ++count;
    }
}

const clap_input_events_t* EventFilter::List() const { return source != nullptr ? &list : nullptr; }

bool EventFilter::Accepted(const clap_event_header_t* event) const {
    if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE)
        return false;
    // A shorter event would be read past its end by the cast below.
    if (event->size < sizeof(clap_event_param_value_t))
        return false;
    // Ids are indexes: with parameterCount 3, ids 0 to 2 pass and id 3 is dropped.
    return reinterpret_cast<const clap_event_param_value_t*>(event)->param_id < parameterCount;
}

uint32_t EventFilter::NextAccepted(uint32_t sourceIndex) const {
    while (sourceIndex < sourceSize && !Accepted(source->get(source, sourceIndex)))
        ++sourceIndex;
    return sourceIndex;
}

const clap_event_header_t* EventFilter::At(uint32_t index) {
    if (index >= count)
        return nullptr;
    // A backward read, such as index 2 after index 5, restarts the walk at the first accepted
    // event.
    if (!hasCursor || index < cursorIndex) {
        hasCursor = true;
        cursorIndex = 0;
        cursorSourceIndex = NextAccepted(0);
    }
    while (cursorIndex < index) {
        cursorSourceIndex = NextAccepted(cursorSourceIndex + 1);
        ++cursorIndex;
    }
    // Null only when the walk ran off the end of the source.
    return cursorSourceIndex < sourceSize ? source->get(source, cursorSourceIndex) : nullptr;
}

uint32_t CLAP_ABI EventFilter::Size(const clap_input_events_t* list) {
    return static_cast<const EventFilter*>(list->ctx)->count;
}

const clap_event_header_t* CLAP_ABI EventFilter::Get(const clap_input_events_t* list, uint32_t index) {
    return static_cast<EventFilter*>(list->ctx)->At(index);
}

}  // namespace korvane
