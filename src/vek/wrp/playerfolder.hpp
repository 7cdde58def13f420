#pragma once

#include <string>

namespace vek::wrp {

// Where the program keeps the files it writes for the player (logs, records, maps): its working
// folder, as it is started. A copy installed by a setup program says so with a marker file
// beside the program file. On Windows such a copy works in a folder of its own under the user's
// local application data (made on first start, with logs\ in it), never in the program folder,
// and reads its data file from the program folder. A copy without the marker, and every copy
// elsewhere, keeps the folder it was started in.
struct PlayerFolder
{
    std::string dataPath;  // the data file, as it is opened from the working folder
    std::string error;     // why the program cannot go on; empty when it can
};

// Changes into the player's folder named folderName when the file marker lies beside the
// program, and gives the path of dataFile in the program folder as seen from there; otherwise
// changes nothing and gives dataFile unchanged.
PlayerFolder choosePlayerFolder(const std::string& marker, const std::wstring& folderName,
                                const std::string& dataFile);

// The folder `to` as seen from the folder `from`, both absolute Windows paths ("C:\a\b" or
// "\\server\share\a"), "." for the same folder; empty when they lie on different drives or
// shares, or either is not such a path. Names are compared without regard to ASCII case.
std::wstring relativeWindowsPath(const std::wstring& from, const std::wstring& to);

}  // namespace vek::wrp
