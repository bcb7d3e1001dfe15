// The usual fixture: a sandbox, the simulated host freshly reset, and a log
// reader marked at the start of the test.
#pragma once

#include <gtest/gtest.h>

#include "hostsim/control.h"
#include "tests/support/log_reader.h"
#include "tests/support/sandbox.h"
#include "zova/util/log.h"

namespace testsupport {

class HostTest : public ::testing::Test {
protected:
    HostTest() : host(hostsim::Host::instance()), log(sandbox.logFile()) {
        host.reset();
        log.mark();
    }
    ~HostTest() override {
        if (ZOVA::debugMessagesEnabled()) ZOVA::EnableDebugMessages(false);
        host.reset();
    }

    Sandbox sandbox;
    hostsim::Host& host;
    LogReader log;
};

}  // namespace testsupport
