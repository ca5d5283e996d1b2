// Files the replay tool reads and writes: regular files only. A FIFO would block the open until
// another program took its other end, and a device may never end.
#pragma once

#include <cstdio>
#include <string>

namespace replay {

// The file opened for reading, or null with error set to the reason ("not a regular file" for
// anything else that is there). Never waits for a FIFO's writer.
std::FILE* OpenRegularForReading(const std::string& path, std::string& error);

// The file created or emptied for writing, or null with error set to the reason; notRegular
// tells a path that names something other than a regular file from one that cannot be written.
// Never waits for a FIFO's reader.
std::FILE* OpenRegularForWriting(const std::string& path, std::string& error, bool& notRegular);

// True when something other than a regular file (a folder, a FIFO, a device) is at path.
bool IsThereButNotRegular(const std::string& path);

// True when a and b are one file: the same file on disk when both exist, else the same path
// once made absolute and normal (links followed as far as they lead).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace replay
