/*
 * Holds the keypad's key table in code order and answers lookups on it: by key code, by design
 * control name, and the caption printed on a key. The lookups scan the one static table front to
 * back and hand out pointers into it, so a caller gets the table's own entry and not a copy.
 */
#include "keypadlayout.h"

namespace {

// Row keys stand in four columns; the two navigation clusters (CBL and DVD)
// have places of their own. Handlers: IBtn43 shares IBtn27's, and IBtn49,
// IBtn53 and IBtn57 share IBtn35's; each still passes on the key clicked.
const std::array<KeypadKey, kKeypadKeyCount> kKeys{{
    {"POWER/TV", "00", "IBtn1", "IBtn1", QRect(23, 48, 38, 26)},
    {"POWER/CBL", "01", "IBtn2", "IBtn2", QRect(63, 48, 38, 26)},
    {"POWER/DVD", "02", "IBtn3", "IBtn3", QRect(103, 48, 38, 26)},
    {"POWER/AMP", "03", "IBtn4", "IBtn4", QRect(144, 48, 38, 26)},
    {"TV/ AV/TV", "04", "IBtn5", "IBtn5", QRect(23, 86, 38, 20)},
    {"TV/MUTE", "05", "IBtn6", "IBtn6", QRect(63, 86, 38, 20)},
    {"TV/VOL+", "06", "IBtn7", "IBtn7", QRect(103, 86, 38, 20)},
    {"TV/P+", "07", "IBtn8", "IBtn8", QRect(144, 86, 38, 20)},
    {"TV/F1", "10", "IBtn9", "IBtn9", QRect(23, 112, 38, 20)},
    {"TV/F2", "11", "IBtn10", "IBtn10", QRect(63, 112, 38, 20)},
    {"TV/VOL-", "12", "IBtn11", "IBtn11", QRect(103, 112, 38, 20)},
    {"TV/P-", "13", "IBtn12", "IBtn12", QRect(144, 112, 38, 20)},
    {"CBL/1", "14", "IBtn13", "IBtn13", QRect(23, 138, 38, 22)},
    {"CBL/2", "15", "IBtn14", "IBtn14", QRect(63, 138, 38, 22)},
    {"CBL/3", "16", "IBtn15", "IBtn15", QRect(103, 138, 38, 22)},
    {"CBL/GUIDE", "17", "IBtn16", "IBtn16", QRect(144, 138, 38, 22)},
    {"CBL/4", "20", "IBtn17", "IBtn17", QRect(23, 166, 38, 21)},
    {"CBL/5", "21", "IBtn18", "IBtn18", QRect(63, 166, 38, 21)},
    {"CBL/6", "22", "IBtn19", "IBtn19", QRect(103, 166, 38, 21)},
    {"CBL/ACTIVE", "23", "IBtn20", "IBtn20", QRect(144, 166, 38, 21)},
    {"CBL/7", "24", "IBtn21", "IBtn21", QRect(23, 192, 38, 21)},
    {"CBL/8", "25", "IBtn22", "IBtn22", QRect(63, 192, 38, 21)},
    {"CBL/9", "26", "IBtn23", "IBtn23", QRect(103, 192, 38, 21)},
    {"CBL/LIST", "27", "IBtn24", "IBtn24", QRect(144, 192, 38, 21)},
    {"CBL/DASH", "30", "IBtn25", "IBtn25", QRect(23, 217, 38, 22)},
    {"CBL/0", "31", "IBtn26", "IBtn26", QRect(63, 217, 38, 22)},
    {"CBL/ENTER", "32", "IBtn28", "IBtn28", QRect(103, 217, 38, 22)},
    {"CBL/EXIT", "33", "IBtn29", "IBtn29", QRect(144, 217, 38, 22)},
    {"CBL/BACK", "34", "IBtn30", "IBtn30", QRect(23, 244, 38, 20)},
    {"CBL/MENU", "35", "IBtn31", "IBtn31", QRect(63, 244, 38, 20)},
    {"CBL/INFO", "36", "IBtn27", "IBtn27", QRect(103, 244, 38, 20)},
    {"CBL/PREV", "37", "IBtn43", "IBtn27", QRect(144, 244, 38, 20)},
    {"CBL/VOL+", "40", "IBtn32", "IBtn32", QRect(17, 273, 55, 34)},
    {"CBL/UP", "41", "IBtn35", "IBtn35", QRect(81, 268, 43, 35)},
    {"CBL/前", "42", "IBtn57", "IBtn35", QRect(126, 272, 51, 31)},
    {"CBL/LEFT", "43", "IBtn49", "IBtn35", QRect(54, 299, 30, 35)},
    {"CBL/OK", "44", "IBtn33", "IBtn33", QRect(84, 301, 29, 37)},
    {"CBL/RIGHT", "45", "IBtn53", "IBtn35", QRect(115, 298, 30, 35)},
    {"CBL/VOL-", "46", "IBtn34", "IBtn34", QRect(17, 333, 49, 31)},
    {"CBL/DOWN", "47", "IBtn36", "IBtn36", QRect(82, 337, 36, 30)},
    {"CBL/后", "50", "IBtn37", "IBtn37", QRect(128, 331, 49, 31)},
    {"CBL/RED", "51", "IBtn38", "IBtn38", QRect(23, 376, 38, 18)},
    {"CBL/BLUE", "52", "IBtn39", "IBtn39", QRect(63, 376, 38, 18)},
    {"DVD/YELLO", "53", "IBtn40", "IBtn40", QRect(103, 376, 38, 18)},
    {"DVD/GREEN", "54", "IBtn41", "IBtn41", QRect(144, 376, 38, 18)},
    {"DVD/REWIND", "55", "IBtn42", "IBtn42", QRect(23, 403, 38, 21)},
    {"DVD/STOP", "56", "IBtn44", "IBtn44", QRect(63, 403, 38, 21)},
    {"DVD/PAUSE", "57", "IBtn45", "IBtn45", QRect(103, 403, 38, 21)},
    {"DVD/PLAY", "60", "IBtn46", "IBtn46", QRect(144, 403, 38, 21)},
    {"DVD/STEPBACK", "61", "IBtn47", "IBtn47", QRect(23, 430, 38, 24)},
    {"DVD/StepBackward", "62", "IBtn48", "IBtn48", QRect(63, 430, 38, 24)},
    {"DVD/STEPFORWARD", "63", "IBtn50", "IBtn50", QRect(103, 430, 38, 24)},
    {"DVD/FORWARD", "64", "IBtn51", "IBtn51", QRect(144, 430, 38, 24)},
    {"DVD/TOP MENU", "65", "IBtn52", "IBtn52", QRect(22, 455, 27, 25)},
    {"DVD/UP", "66", "IBtn54", "IBtn54", QRect(78, 462, 49, 24)},
    {"DVD/MENU", "67", "IBtn55", "IBtn55", QRect(148, 455, 25, 21)},
    {"DVD/LEFT", "70", "IBtn56", "IBtn56", QRect(51, 464, 30, 57)},
    {"DVD/OK", "71", "IBtn60", "IBtn60", QRect(78, 482, 46, 23)},
    {"DVD/RIGHT", "72", "IBtn61", "IBtn61", QRect(122, 464, 27, 57)},
    {"DVD/BACK", "73", "IBtn62", "IBtn62", QRect(23, 513, 31, 20)},
    {"DVD/DOWN", "74", "IBtn63", "IBtn63", QRect(78, 510, 48, 19)},
    {"DVD/EXIT", "75", "IBtn64", "IBtn64", QRect(148, 512, 25, 22)},
    {"AMP/input1", "76", "IBtn65", "IBtn65", QRect(23, 543, 38, 21)},
    {"AMP/input2", "77", "IBtn66", "IBtn66", QRect(63, 543, 38, 21)},
    {"AMP/input3", "80", "IBtn67", "IBtn67", QRect(103, 543, 38, 21)},
    {"AMP/VOL+", "81", "IBtn68", "IBtn68", QRect(144, 543, 38, 21)},
    {"AMP/F1", "82", "IBtn69", "IBtn69", QRect(23, 570, 38, 22)},
    {"AMP/F2", "83", "IBtn71", "IBtn71", QRect(63, 570, 38, 22)},
    {"AMP/MUTE", "84", "IBtn72", "IBtn72", QRect(103, 570, 38, 22)},
    {"AMP/VOL-", "85", "IBtn73", "IBtn73", QRect(144, 570, 38, 22)},
}};

} // namespace

// Hands out the table itself; it has static storage, so this reference, and every pointer the
// lookups return, stays valid for the whole run.
const std::array<KeypadKey, kKeypadKeyCount> &keypadKeys()
{
    return kKeys;
}

// Returns the first key whose code equals the given text exactly, character by character: "08",
// which no key has, gives nullptr, and so do "085" and an empty text.
const KeypadKey *keypadKeyByCode(QStringView code)
{
    for (const KeypadKey &key : kKeys) {
        // Codes are plain ASCII, so reading them as Latin-1 gives the same characters the caller
        // passes.
        if (code == QLatin1StringView(key.code))
            return &key;
    }
    return nullptr;
}

// The same scan on the control name, and case-sensitive: "IBtn27" finds the CBL/INFO key, not
// CBL/PREV that only shares its handler, and "ibtn27" finds nothing.
const KeypadKey *keypadKeyByControl(QStringView control)
{
    for (const KeypadKey &key : kKeys) {
        if (control == QLatin1StringView(key.control))
            return &key;
    }
    return nullptr;
}

// Takes everything after the first '/', or the whole path when it has none, and trims only the
// ends: "DVD/TOP MENU" gives "TOP MENU" with its inner space kept, and a bare "OK" gives "OK".
QString keyCaption(QStringView path)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    // mid keeps the rest of the path, so later slashes stay in the caption; a path ending in '/'
    // gives an empty caption.
    return (slash < 0 ? path : path.mid(slash + 1)).trimmed().toString();
}
