#pragma once

// Learning mode and deleting mode exclude each other: one value, kept by the
// session and drawn by the window's look rules.
enum class SessionMode { Idle, Learning, Deleting };
