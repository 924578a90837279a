#pragma once

#include "RegistryView.h"
#include "utils/OSInfoProxy.h"

namespace hxconfig {

// The OS answers as a server of the view's architecture gets them: a 32-bit server on 64-bit
// Windows runs under WOW64, which decides the install folder value it reads.
class ViewProcessInfo : public Vornix::internal::OSInfoProxy {
public:
    explicit ViewProcessInfo(const RegistryView& view) : wow64_(view.flag == KEY_WOW64_32KEY) {}
    bool isWow64Process() override { return wow64_; }

private:
    bool wow64_;
};

} // namespace hxconfig
