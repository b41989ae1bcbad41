#pragma once

#include "guess_limiter.h"
#include "source_rate_limit.h"

// The limits on sign-ins and sign-ups, shared by every request worker.
struct AuthLimits {
  // New accounts per source: 50 at once, then one every 2 seconds. Enough for an office or a
  // developer's machine behind one address; too few to make accounts in bulk.
  static constexpr int kSignUpBurstPerSource = 50;
  static constexpr qint64 kSecondsPerSignUp = 2;

  // Failed password guesses.
  GuessLimiter passwordGuesses;
  // Sign-ups refused because the address is taken, which tell that an account exists.
  GuessLimiter signUpRefusals;
  // Accounts made per source.
  SourceRateLimit signUps{kSignUpBurstPerSource, kSecondsPerSignUp};
};
