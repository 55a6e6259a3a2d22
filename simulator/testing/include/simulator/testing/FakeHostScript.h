#pragma once
// Scripts for simulator_fake_host, the stand-in host program: written by a
// test into a file that is passed as the firmware path. One command a line:
//
//   record PATH            append every message received to PATH ("<id> <length> <hex body>")
//   quiet                  record only the closing hash line from here on
//   deviceinfo JSON        send DeviceInfo (message 3) with the rest of the line
//   shm NAME W H [N]       create shared memory NAME with a W x H test pattern in both
//                          frame buffers and N button records (10 + 60i, 20, 50, 30)
//   shmpoke OFFSET HEX     overwrite bytes of the shared memory
//   sharedmemory NAME      send SharedMemory (message 2)
//   alert CODE TEXT        send Alert (message 1)
//   send ID HEX            send a message with that body
//   raw HEX                send bytes as they are
//   serial PORT HEX        send SerialData (message 8)
//   can PORT ID HEX        send CanFrame (message 7)
//   echo                   from here on answer every CanFrame with the same frame
//   print TEXT             write a line to standard output
//   waitrun                read messages until RunMessage (message 5)
//   waitcount ID N         read messages until N of that id have arrived in all
//   shutdown               send ShutdownMessage (message 0)
//   ignoreterm             ignore SIGTERM from here on
//   hang                   wait for a signal, whatever the pipe does
//   exit CODE              end now with that code
// After the last line the host reads until the program's ShutdownMessage
// or the end of the pipe, then ends with 0. On SIGTERM it ends with 0
// between two messages.

#include <fstream>
#include <string>
#include <vector>

namespace simulator::test {

inline void writeFakeHostScript(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\n";
}

// The record's lines after the host ended: "<id> <length> <hex>", and "hash <h> bytes <n>".
inline std::vector<std::string> readFakeHostRecord(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The record's hash of all bytes received: FNV-1a over the stream, 64 bits.
inline uint64_t fakeHostHash(const uint8_t* bytes, size_t length, uint64_t hash = 0xcbf29ce484222325ull)
{
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace simulator::test
