#pragma once

#include <windows.h>

namespace PelmoraTests {

// The memory committed for this process alone (its commit charge, "private bytes"). Read from
// PagefileUsage, which Windows documents as the same figure as PrivateUsage: Wine 8 answers
// PrivateUsage with 0 and fills PagefileUsage. Fails the test and gives 0 when it cannot be read.
SIZE_T privateBytes();

} // namespace PelmoraTests
