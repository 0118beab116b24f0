/*
 * The album link's destructor waits for a started writer thread to end.
 */
#include "core/album_link.h"

namespace korvane {

AlbumLink::~AlbumLink()
{
    if (writerThread.joinable())
        writerThread.join();
}

}  // namespace korvane
