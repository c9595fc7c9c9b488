#pragma once
// Shared by the files that describe the configuration sections: each section
// template is instantiated for the three visitors.

#include "framecore/ConfigVisitors.h"
#include "framecore/MainFrameState.h"

#define VANTOREL_CONFIG_SECTION(name)                                                  \
    template void MainFrameState::name<ConfigKeyReader>(ConfigKeyReader&);           \
    template void MainFrameState::name<ConfigKeyWriter>(ConfigKeyWriter&);           \
    template void MainFrameState::name<ConfigKeyDefaults>(ConfigKeyDefaults&);

#define VANTOREL_CONFIG_SECTION_INDEXED(name)                                          \
    template void MainFrameState::name<ConfigKeyReader>(ConfigKeyReader&, int);      \
    template void MainFrameState::name<ConfigKeyWriter>(ConfigKeyWriter&, int);      \
    template void MainFrameState::name<ConfigKeyDefaults>(ConfigKeyDefaults&, int);
