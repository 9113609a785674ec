#pragma once
// How long the tests wait for what they expect. A wait ends as soon as its event comes, so these
// limits cost nothing on a quiet machine; they lie far above what a crowded one takes (every core
// busy many times over), and only end a wait for what never comes.

// For the real program as a process of its own (a line, its window, a pixel, its end): a start has
// taken two minutes there, one over a file of 32 MB more.
constexpr int kPatienceMs = 300000;

// For an event within a running program or toolkit: a window shown, a control's event handled, a
// page loaded and laid out by the web engine's own process.
constexpr int kPatientWaitMs = 60000;
