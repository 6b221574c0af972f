// Running pelvane-test.exe from a Windows test: Unix paths as Wine's Z:
// paths, file specs, a file's whole text, a state dump's numbers, and one
// run of the driver on a script and a design in a folder (the process's
// exit code, its transcript).
#pragma once
#include <windows.h>

#include <fstream>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "toolbox/core/filespec.h"
#include "support/testpaths.h"

namespace driverrun {

inline constexpr DWORD kDriverTimeoutMs = 180000;

inline std::string WinPath(const std::string& unix) {
    if (unix.empty() || unix[0] != '/') return unix;
    std::string out = "Z:" + unix;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file spec of a file in a folder.
inline FileSpec Spec(const std::string& folder, const std::string& name) {
    FileSpec f{};
    std::snprintf(f.folder, sizeof f.folder, "%s", folder.c_str());
    std::snprintf(f.name, sizeof f.name, "%s", name.c_str());
    return f;
}

// The "key=number" lines of a state dump; other lines are left out.
inline std::map<std::string, long long> State(const std::string& path) {
    std::map<std::string, long long> out;
    std::istringstream in(Slurp(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        try {
            out[line.substr(0, eq)] = std::stoll(line.substr(eq + 1));
        } catch (...) {
        }
    }
    return out;
}

// A fresh folder in the temporary folder named by the prefix and the process.
inline std::string TempFolder(const std::string& prefix) {
    char temp[MAX_PATH];
    if (GetTempPathA(sizeof temp, temp) == 0) return "";
    const std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

struct DriverRun {
    bool started = false;
    bool ended = false;
    DWORD code = 1;
    std::string transcript;
};

// Writes the script into the folder and runs the driver on it and the
// design, in the folder, until it ends (at most kDriverTimeoutMs).
inline DriverRun RunDriver(const std::string& folder, const std::string& scriptText,
                           const std::string& design) {
    DriverRun run;
    const std::string script = folder + "\\script.txt";
    {
        std::ofstream s(script);
        s << scriptText;
    }
    std::string command = "\"" + WinPath(kTestDriver) + "\" \"--script=" + script + "\" \"" +
                          design + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
        return run;
    run.started = true;
    run.ended = WaitForSingleObject(pi.hProcess, kDriverTimeoutMs) == WAIT_OBJECT_0;
    GetExitCodeProcess(pi.hProcess, &run.code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    run.transcript = Slurp(script + ".transcript");
    return run;
}

} // namespace driverrun
