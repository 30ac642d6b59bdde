#pragma once

// The rows of the protocol table, each defined next to the rows of its
// shape; readers.cpp puts them in order of precedence.

#include "shape.h"

namespace ircodec::shape {

// NEC-shaped: 16-unit leader, pulse-distance bits (rows_nec.cpp).
extern const Row kPioneer;
extern const Row kPioneer2Part;
extern const Row kNec2;
extern const Row kNec48;
extern const Row kNecx;
extern const Row kNecxF16;

// Other pulse-distance and pulse-width protocols (rows_pulse.cpp).
extern const Row kBose;
extern const Row kDyson;
extern const Row kSamsung36;
extern const Row kGiCable;
extern const Row kSamsungSmtG;
extern const Row kSharpDvd;
extern const Row kPanasonicOld;
extern const Row kEmerson;
extern const Row kPaceMss;
extern const Row kAkai;
extern const Row kMitsubishi;

// Bi-phase protocols (rows_biphase.cpp).
extern const Row kBlaupunkt;
extern const Row kRc6M;
extern const Row kRc6M28;
extern const Row kMce;
extern const Row kTdc38;
extern const Row kZaptor;
extern const Row kCanalSatLd;
extern const Row kNrc17;
extern const Row kNrc16;
extern const Row kRecs80;

// Four symbols of two bits each (rows_symbols.cpp).
extern const Row kDirecTv;
extern const Row kGrundig16;
extern const Row kNokia;
extern const Row kNokia12;
extern const Row kNokia32;
extern const Row kXiaomi;
extern const Row kSejin;
extern const Row kEpson;

// One bit per symbol, without NEC's leader (rows_width.cpp).
extern const Row kF12x;
extern const Row kPctv;
extern const Row kZenith;

// Air conditioners' frames as fixed-length codes (rows_aircon.cpp).
extern const Row kFujitsuAircon;

// Makers' protocols of the Kaseikyo family (rows_kaseikyo.cpp).
extern const Row kTeacK;
extern const Row kMitsubishiK;
extern const Row kFujitsu;
extern const Row kFujitsu56;
extern const Row kPanasonic2;
extern const Row kJvc56;
extern const Row kJvc48;
extern const Row kDenonK;

// Smaller protocols, each next to the rows of its shape.
extern const Row kNecx1;   // rows_nec.cpp
extern const Row kIoDataN; // rows_nec.cpp
extern const Row kSim2;    // rows_pulse.cpp
extern const Row kSony8;   // rows_width.cpp
extern const Row kF32;     // rows_width.cpp
extern const Row kLutron;  // rows_width.cpp

} // namespace ircodec::shape
