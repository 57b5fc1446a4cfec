#pragma once
// Accounts and sign-in: signs the player in at the start of the scene with the stored
// account, or with a guest account made on the spot; counts failed sign-ins toward the
// daily lock; marks staff accounts.
#include <map>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/auth.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class scenetransition;
class settings;
class ygettconstant;

class accounts : public Comp<accounts> {
public:
    // Failed sign-ins in a row that lock signing in for the rest of the UTC day.
    static constexpr int kLockAfter = 15;

    std::string email, pass;          // generated guest credentials until the account exists
    std::string lista;                // alphabet of guest names and passwords; its last entry is never drawn
    std::string guestdomain;          // after the "@" of guest e-mails
    std::vector<std::string> staff;   // user ids that get the staff marker
    Ref<data> server;
    Ref<data1> local;
    int once = 0;
    ObjRef error;
    ObjRef preventoverlap;
    ObjRef banlogin;
    ObjRef tzt;
    ObjRef transmenu;
    Ref<Label> showserver;
    // What went wrong with the account stored on the phone, and the sign-in fields that
    // are the way on when it cannot sign in by itself.
    Ref<Label> warning;
    ObjRef signinpanel;
    Ref<InputField> signinemail, signinpass;
    std::map<std::string, std::string> notices;   // texts by name (data/screens.json "notices")
    Ref<scenetransition> sce;
    Ref<settings> sett;
    Ref<ygettconstant> yget;

    void start() override;

    void login();
    void loginn();
    // Signs in with the sign-in fields; an empty password field uses the stored password.
    void signinfields();
    void guestquicklogin();
    void createacc();
    void savedata();
    void singoutdad();
    void writer();
    void serverset(int q);

    // The sign-in blocker and the lock screen cover the start screen's controls.
    bool covered() const;

    // A failed sign-in or e-mail change: counts toward the lock, shows the lock screen on
    // the kLockAfter-th in a row. Shared with the settings screen.
    static void countfailure(Engine& engine, data1& local, const ObjRef& banlogin);

private:
    std::string text(int n) const;
    std::string notice(const std::string& name) const;
    // Takes a guest's details back out of the credential storage.
    void forgetguest(const std::string& mail, const std::string& password);
    // The outcomes of a sign-in, shared by the stored account and the sign-in fields.
    void signedin(const AuthResult& r);
    void signinfailed();
    // Shows the sign-in fields with `note` (and the e-mail, when known) and lets the start
    // screen go on to the servers meanwhile.
    void asksignin(const std::string& note, const std::string& mail);
};

}  // namespace gm
