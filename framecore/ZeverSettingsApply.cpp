/*
 * Takes over edited settings into the frame, then writes the account values to the registry and
 * the rest through the frame's configuration save.
 */
#include "framecore/ZeverSettingsApply.h"

#include "framecore/MainFrameState.h"
#include "framecore/StationIdentity.h"
#include "platform/Registry.h"
#include "platform/Trace.h"
#include "records/ZeverAccount.h"

bool ApplyZeverSettings(MainFrameState& frame, const ZeverSettings& edited) {
    frame.m_Zever = edited;
    bool stored = false;
    const auto keyFile = ZeverKeyFilePath();
    const auto key = keyFile ? LoadOrCreateZeverCipherKey(*keyFile) : std::nullopt;
    auto store = platform::RegistryStore::CurrentUser();
    if (key && store) stored = StoreZeverAccount(*store, ProductRegistryKey(), *key, frame.m_Zever);
    if (!stored) platform::Trace("Zadurov - the account values were not stored\n");
    // Saved before the results are combined, so a failed account store does not skip the
    // configuration file.
    const bool saved = frame.SaveConfiguration(frame.m_szConfigFile);
    return stored && saved;
}
