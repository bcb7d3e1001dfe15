// A machine family the module claims, as `ostrel-sim validate --machine`
// gives it: options of `setup add` ("vendor=Acme id=acme-1"). A setup's
// machine belongs to the family when it carries each of the family's values
// (the flags `machine` and `writefails` and a `raw=` file say nothing about
// which machine it is). Any thread; a family is a value.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hostsim/control.h"

namespace ostrelsim {

class MachineFamily {
public:
    // `options` must be valid (machineFamilyError answers "" for it).
    explicit MachineFamily(std::string options);
    const std::string& options() const { return options_; }
    bool claims(const hostsim::MachineSpec& machine) const;

private:
    std::string options_;
    std::vector<std::pair<std::string, std::string>> values_;  // id, vendor, model, description, technology
};

// What is wrong with `options` as a --machine value ("" when nothing).
std::string machineFamilyError(const std::string& options);

}  // namespace ostrelsim
