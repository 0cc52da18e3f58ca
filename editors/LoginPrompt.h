#pragma once

#include <functional>

class QWidget;

enum class LoginResult { Ok, Cancel, Other };

struct LoginOutcome {
    LoginResult result = LoginResult::Other;
    int popedom = -1;
};

// Shows the login dialog; firstLogin is set for the login at start-up.
using LoginPrompt = std::function<LoginOutcome(QWidget *parent, bool firstLogin)>;
