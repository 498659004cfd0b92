#pragma once
// The stand-in's scenario: the services it knows, the logins of each with the rows its spatial-table
// query returns, and statuses that given calls answer instead of their own. The text form is
// described in README.md.
#include <optional>
#include <string>
#include <vector>

struct OciScenario {
    using Row = std::optional<std::string>; // nullopt is a NULL table name

    struct Login {
        std::string user, password;
        std::vector<Row> rows;
    };
    struct Service {
        std::string name;
        std::vector<Login> logins;
    };
    struct Status {
        std::string function;
        int call;
        int status;
        std::string text;
    };

    std::vector<Service> services;
    std::vector<Status> statuses;

    const Service* service(const std::string& name) const;
    const Status* statusOf(const std::string& function, int call) const;
};

struct OciScenarioParse {
    std::optional<OciScenario> scenario;
    std::string error; // "line N: ..." without the line's content, which may hold a password
};

OciScenarioParse parseOciScenario(const std::string& text);
