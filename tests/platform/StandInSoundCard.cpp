// Preloaded into a test program (LD_PRELOAD), this makes ALSA's card list
// name one card, "USB Audio DAQ", as a machine with the DAQ plugged in lists
// it. Only the list is a stand-in: the card's control device does not exist,
// so whatever opens it gets ALSA's own error.

#include <cerrno>
#include <cstring>

extern "C" {

__attribute__((visibility("default"))) int snd_card_next(int* card) {
    if (card == nullptr) return -EINVAL;
    *card = *card < 0 ? 0 : -1;
    return 0;
}

__attribute__((visibility("default"))) int snd_card_get_name(int card, char** name) {
    if (card != 0 || name == nullptr) return -ENODEV;
    *name = strdup("USB Audio DAQ");
    return *name != nullptr ? 0 : -ENOMEM;
}

__attribute__((visibility("default"))) int snd_card_get_longname(int card, char** name) {
    return snd_card_get_name(card, name);
}

}  // extern "C"
