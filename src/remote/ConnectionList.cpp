#include "remote/ConnectionList.h"

#include <nlohmann/json.hpp>

#include "remote/PrivateFile.h"

namespace tolvar {
namespace {

using json = nlohmann::json;

bool IsOneLine(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ConnectionList::DefaultPath(const std::string& configDirectory) {
    const std::string folder = ProgramConfigFolder(configDirectory);
    return folder.empty() ? std::string() : folder + "/connections.json";
}

ConnectionList::ConnectionList(std::string path) : path_(std::move(path)) {}

bool ConnectionList::Load() {
    items_.clear();
    problem_.clear();
    std::string text;
    std::string error;
    bool exists = false;
    writable_ = ReadPrivateFile(path_, kMostFileBytes, text, exists, error);
    if (!writable_) {
        problem_ = error;
        return false;
    }
    if (!exists) {
        return true;
    }
    writable_ = Read(text);
    if (!writable_) {
        problem_ = path_ + " is damaged; it is left as it is and nothing is written over it";
    }
    return writable_;
}

bool ConnectionList::Read(const std::string& text) {
    items_.clear();
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object() || !document.contains("connections") ||
        !document["connections"].is_array()) {
        return false;
    }
    for (const json& entry : document["connections"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("url") || !entry["url"].is_string() || !entry.contains("login") ||
            !entry["login"].is_string()) {
            items_.clear();
            return false;
        }
        Connection connection;
        connection.name = entry["name"].get<std::string>();
        connection.url = entry["url"].get<std::string>();
        const std::string login = entry["login"].get<std::string>();
        connection.login =
            login == "token" ? Connection::Login::kToken : Connection::Login::kPassword;
        if ((login != "token" && login != "password") || !Check(connection, -1).empty()) {
            items_.clear();
            return false;
        }
        items_.push_back(std::move(connection));
    }
    return true;
}

std::string ConnectionList::Text() const {
    json list = json::array();
    for (const Connection& connection : items_) {
        list.push_back(
            {{"name", connection.name},
             {"url", connection.url},
             {"login", connection.login == Connection::Login::kToken ? "token" : "password"}});
    }
    return json{{"connections", list}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string ConnectionList::Check(const Connection& connection, int replacing) const {
    if (connection.name.empty() || connection.name.size() > kMostNameBytes ||
        !IsOneLine(connection.name)) {
        return "a name of one line, at most " + std::to_string(kMostNameBytes) + " bytes";
    }
    const bool secure = connection.url.rfind("https://", 0) == 0;
    if (connection.url.size() > kMostUrlBytes || !IsOneLine(connection.url) ||
        connection.url.find(' ') != std::string::npos ||
        (!secure && connection.url.rfind("http://", 0) != 0) ||
        connection.url.size() <= (secure ? 8u : 7u)) {
        return "an address such as https://host:4680";
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<int>(i) != replacing && items_[i].name == connection.name) {
            return "another connection has this name";
        }
    }
    return {};
}

bool ConnectionList::Put(const Connection& connection, int at, std::string& error) {
    error = Check(connection, at);
    if (!error.empty() || at >= static_cast<int>(items_.size())) {
        return false;
    }
    const std::vector<Connection> before = items_;
    if (at < 0) {
        items_.push_back(connection);
    } else {
        items_[static_cast<std::size_t>(at)] = connection;
    }
    if (!Write(error)) {
        items_ = before;
        return false;
    }
    return true;
}

bool ConnectionList::Remove(int at, std::string& error) {
    if (at < 0 || at >= static_cast<int>(items_.size())) {
        return false;
    }
    const std::vector<Connection> before = items_;
    items_.erase(items_.begin() + at);
    if (!Write(error)) {
        items_ = before;
        return false;
    }
    return true;
}

bool ConnectionList::Write(std::string& error) const {
    if (!writable_) {
        error = problem_;
        return false;
    }
    return WritePrivateFile(path_, Text(), error);
}

}  // namespace tolvar
