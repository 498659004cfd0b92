#pragma once
// The scenario that the SDE client stand-in answers from, and its text form (see README.md).

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdeclient
{

struct Login {
    std::string server;
    std::string instance;
    std::string database;
    std::string user;
    std::string password;
    std::vector<std::string> readTables;
    std::vector<std::string> writeTables;
};

struct ExtendedError {
    long sdeError = 0;
    long extError = 0;
    std::string message1;
    std::string message2;
};

struct Scenario {
    std::vector<Login> logins;
    std::map<std::string, long> failures; // call name -> code it returns
    std::optional<ExtendedError> extendedError;
    std::map<long, std::string> texts;
    long delayMilliseconds = 0;
};

// Reads a scenario; answers an empty text or what is wrong, naming the line but never its values.
std::string parseScenario(std::istream& in, Scenario& scenario);

} // namespace sdeclient
