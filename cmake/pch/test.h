// Nearly every test source includes these.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
