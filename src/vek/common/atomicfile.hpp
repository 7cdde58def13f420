#pragma once

#include <cstdio>
#include <string>

namespace vek::cmn {

// Replacing a file so that a reader, a crash or a kill sees the old file or the new one, never a
// part of either: the new bytes go to a temporary file in the target's folder (so the last step
// is a rename within one file system), are flushed to the disk, and the temporary file is then
// renamed over the target. Every writer that replaces a file goes through these.

// Writes bytes to path in the way above. False with a reason for a log line when any step fails;
// the target is then as it was and no temporary file stays behind.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);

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
