#pragma once

#include <cstdio>
#include <string>

namespace vek::cmn {

// Replacing a file so that a reader, a crash or a kill sees the old file or the new one, never a
// part of either: the new bytes go to a temporary file in the target's folder (so the last step
// is a rename within one file system), are flushed to the disk, and the temporary file is then
// renamed over the target. Every writer that replaces a file goes through these.

// Writes bytes to path in the way above. A symbolic link at path stays: the file it leads to is
// replaced, with its temporary file beside it. A file that is there keeps its permissions, a
// read-only one included (replacing it is a change of the folder, not of the file). False with a
// reason for a log line when any step fails; the target is then as it was and no temporary file
// stays behind.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);

// The file that path names once every symbolic link on the way to it is followed (the last of
// them may lead to a file that is not there yet); path itself when it is no link, and empty when
// the links go round in a circle.
std::string linkTarget(const std::string& path);

// The temporary file's name for the target's file name and a number: hidden, and ending in
// ".tmp" so that it reads as what it is.
std::string atomicTempName(const std::string& fileName, unsigned number);

// Flushes the C stream and the system's buffers of its file to the disk.
bool syncFileToDisk(std::FILE* file);
// Renames temporary over target in one step (replacing target; on Windows as well).
bool replaceFile(const std::string& temporary, const std::string& target, std::string& reason);
// Makes a rename inside directory ("" is the working directory) durable (POSIX); elsewhere
// there is nothing to do.
void syncDirectory(const std::string& directory);

}  // namespace vek::cmn
