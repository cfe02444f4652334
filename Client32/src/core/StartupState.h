#pragma once

// Set to 1 by any long-lived module whose creation failed; start-up skips every later step.
inline int StartupFailed = 0;
