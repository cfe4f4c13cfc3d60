#pragma once

#include <string>
#include <vector>

#include "engine/scene/World.h"

// Components that write their callbacks into a shared log, so tests can
// compare the order in which the runtime calls them.
struct CallLog {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
};

class Recorder : public engine::Component {
public:
    Recorder(CallLog& log, std::string id) : log_(log), id_(std::move(id)) {}

protected:
    void Awake() override { log_.Add(id_ + ".Awake"); }
    void OnEnable() override { log_.Add(id_ + ".OnEnable"); }
    void Start() override { log_.Add(id_ + ".Start"); }
    void Update() override { log_.Add(id_ + ".Update"); }
    void OnDisable() override { log_.Add(id_ + ".OnDisable"); }
    void OnDestroy() override { log_.Add(id_ + ".OnDestroy"); }

    CallLog& log_;
    std::string id_;
};
