// The whole host API in one include.
#pragma once

#include "host/application.h"
#include "host/base.h"
#include "host/cam.h"
#include "host/documents.h"
#include "host/events.h"
#include "host/user_interface.h"
