/// @file
/// The whole host API in one include. Threads and ownership: see host/base.h
/// (main thread unless [any-thread]; counted references; host texts freed by
/// the receiver).
#pragma once

#include "host/application.h"
#include "host/base.h"
#include "host/cam.h"
#include "host/documents.h"
#include "host/events.h"
#include "host/user_interface.h"
