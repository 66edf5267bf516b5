#pragma once
// Result codes of the file controls (LastFileError and OnError).
#include <cstdint>

namespace media {

enum FileError : std::uint32_t {
  feNone = 0,
  feNotFound = 1,       // no such file
  feNoPermission = 2,   // not allowed to read or to create
  feNotAudioFile = 3,   // no format FFmpeg knows, or a folder
  feNoAudioStream = 4,  // a media file without sound
  feCannotCreate = 5,   // the output file or its encoder could not be made
  feFormatNotSet = 6,   // CreateForWrite without a valid Set...Format before it
  feCannotDecode = 7,   // no decoder for the stream, or not its rate or channels (see PlayableFormat)
  feWriteFailed = 8,    // a write to disk failed (disk full, size limit)
  feFileRemoved = 9,    // the file being written was deleted meanwhile
};

// Maps an errno value of open() for reading to a code.
FileError ReadOpenError(int err);

}  // namespace media
