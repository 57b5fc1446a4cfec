#include "core/accounts.h"

#include <algorithm>
#include <cstdio>

#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/screentexts.h"
#include "core/scenetransition.h"
#include "core/settings.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace gm {

std::string accounts::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

static void settext(const Ref<Label>& label, const std::string& t) {
    if (label) label->setText(t);
}

std::string accounts::notice(const std::string& name) const {
    auto it = notices.find(name);
    return it == notices.end() ? std::string() : it->second;
}

namespace {

std::string joined(const std::string& a, const std::string& b) { return a.empty() || b.empty() ? a + b : a + " " + b; }

// The UTC time as twelve digits, year after 2000 first: the stamp of a damaged file's copy.
std::string stamp(const UtcTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

}  // namespace

void accounts::start() {
    server->into[0] = 0;
    Engine& e = engine();
    std::string movedto;
    const data1::readresult got = local->read(e.device(), e.credentials(), stamp(e.clock().now()), &movedto);
    const std::string password = local->storedpassword(e.credentials());
    // A damaged or lost file must not cost the account whose password the phone keeps.
    std::string head;
    if (got == data1::readresult::damaged)
        head = fillin(notice("damaged"), "file", movedto.empty() ? data1::kFile : movedto);
    else if (got == data1::readresult::missing && !password.empty())
        head = notice("missing");
    if (local->s(0).empty() && !password.empty()) {
        const std::string mail = data1::storedemail(e.credentials());
        if (!mail.empty()) {
            local->s(0) = mail;
            writer();
        }
    }
    if (got == data1::readresult::missing && password.empty()) show(transmenu);
    if (sett) sett->go();

    if (!local->s(0).empty()) {
        if (local->i(4) > 0 && showserver && sce) showserver->setText(sce->servername(local->i(4)));
        login();
        if (password.empty()) {
            asksignin(joined(head, fillin(notice("nopassword"), "email", local->s(0))), local->s(0));
        } else {
            settext(warning, joined(head, head.empty() ? std::string() : notice("stored")));
            if (sce && sce->showloading) sce->showloading->setText(text(1094));
        }
    } else if (!password.empty()) {
        // The password is kept but not its e-mail: the player names the account.
        server->into[0] = 0;
        if (sce) sce->blockerstate("signin");
        asksignin(joined(head, notice("noemail")), "");
    } else {
        // Nothing stored: a new guest, the only case that makes one.
        settext(warning, joined(head, head.empty() ? std::string() : notice("guest")));
        if (sce && sce->showloading) sce->showloading->setText(text(1095));
        guestquicklogin();
    }
    // The lock holds on every start on the day of the month it was set.
    if (local->i(3) == e.clock().now().day)
        show(banlogin);
    else
        local->i(3) = 0;
}

void accounts::asksignin(const std::string& note, const std::string& mail) {
    settext(warning, note);
    show(signinpanel);
    if (signinemail && !mail.empty()) signinemail->setText(mail);
    // The start screen goes on to the service state and the servers meanwhile.
    if (once == 0) {
        once = 1;
        if (sce) sce->responcez();
    }
}

void accounts::guestquicklogin() {
    // A guest would take the place of the account whose password is stored (not a guest's
    // still being made).
    const std::string stored = local->storedpassword(engine().credentials());
    if (!stored.empty() && (pass.empty() || stored != pass)) return;
    // The last entry of the list is never drawn.
    const std::string alphabet = lista.empty() ? std::string() : lista.substr(0, lista.size() - 1);
    if (alphabet.empty()) return;   // the settings file is checked for this at start
    const size_t n = 6 + secure::uniform(14);   // 6..19
    email = secure::text(alphabet, n) + "@" + guestdomain;
    pass = secure::text(alphabet, n);
    // Kept before the account is made: an account whose password the phone cannot keep
    // could never be signed into again.
    if (!engine().hasAuth()) return;   // no sign-in service: nothing answers
    CredentialStore& creds = engine().credentials();
    if (!local->storepassword(creds, pass) || !data1::storeemail(creds, email)) {
        forgetguest(email, pass);
        settext(warning, notice("refused"));
        server->into[0] = 0;
        if (sce) sce->blockerstate("signin");
        return;
    }
    createacc();
}

void accounts::forgetguest(const std::string& mail, const std::string& password) {
    CredentialStore& creds = engine().credentials();
    if (local->storedpassword(creds) == password) creds.remove(data1::kPasswordKey);
    if (data1::storedemail(creds) == mail) creds.remove(data1::kEmailKey);
}

void accounts::createacc() {
    if (!engine().hasAuth()) return;   // no sign-in service: nothing answers
    engine().auth().createAccount(email, pass, safe([this, mail = email, password = pass](const AuthResult& r) {
        if (!r.ok) return forgetguest(mail, password);
        Engine& e = engine();
        // The storage may have taken an account's password meanwhile: keep that one.
        if (local->storedpassword(e.credentials()) != password) return;
        server->stringo[0] = r.uid;
        local->s(0) = mail;
        pass.clear();
        // Saved at once: a guest account that the phone forgets cannot be reached again.
        writer();
        savedata();
        login();
    }));
}

void accounts::savedata() {
    const std::string& uid = server->stringo[0];
    if (uid.size() <= 6) return;
    childseg(engine().db().child("emailpass"), uid).child("email").set(local->s(0));
}

void accounts::login() {
    Engine& e = engine();
    const std::string mail = local->s(0);
    const std::string password = local->storedpassword(e.credentials());
    if (mail.empty() || password.empty()) {
        showmessage(error, text(1078));
        server->into[0] = 0;
        if (sce) sce->blockerstate("signin");
        return;
    }
    if (!e.hasAuth()) return;
    show(preventoverlap);
    e.auth().signIn(mail, password, safe([this, mail](const AuthResult& r) {
        if (!r.ok) return signinfailed();
        data1::storeemail(engine().credentials(), mail);
        signedin(r);
    }));
}

void accounts::signinfailed() {
    show(preventoverlap, false);
    showmessage(error, text(1079));
    countfailure(engine(), *local, banlogin);
    server->into[0] = 0;
    writer();
    if (sce) sce->blockerstate("signin");
    // The stored account was refused (a wrong stored password, a sign-in store that lost
    // it): the fields are the way on, with the account's e-mail filled in.
    asksignin(fillin(notice("signinrefused"), "email", local->s(0)), local->s(0));
}

void accounts::signedin(const AuthResult& r) {
    local->i(2) = 0;
    server->into[0] = 1;
    show(preventoverlap, false);
    server->stringo[0] = r.uid;
    writer();
    show(tzt, std::find(staff.begin(), staff.end(), r.uid) != staff.end());
    if (sce) sce->checkbanned();
    showmessage(error, text(1080));
    if (sce) sce->responcez();
}

void accounts::signinfields() {
    if (covered()) return;
    Engine& e = engine();
    const std::string mail = signinemail ? signinemail->text() : std::string();
    std::string password = signinpass ? signinpass->text() : std::string();
    const bool typed = !password.empty();
    if (!typed) password = local->storedpassword(e.credentials());
    if (mail.empty() || password.empty()) {
        showmessage(error, text(1078));
        return;
    }
    if (!e.hasAuth()) return;
    show(preventoverlap);
    e.auth().signIn(mail, password, safe([this, mail, password, typed](const AuthResult& r) {
        if (!r.ok) return signinfailed();
        Engine& en = engine();
        local->s(0) = mail;
        if (typed) local->storepassword(en.credentials(), password);
        data1::storeemail(en.credentials(), mail);
        if (signinpass) signinpass->setText("");
        show(signinpanel, false);
        settext(warning, "");
        signedin(r);
    }));
}

bool accounts::covered() const { return shown(preventoverlap) || shown(banlogin); }

void accounts::loginn() {
    if (covered()) return;
    once = 1;
    // Nothing stored (a guest the phone refused to keep): Login tries the guest again.
    if (local->s(0).empty() && local->storedpassword(engine().credentials()).empty()) return guestquicklogin();
    login();
}

void accounts::singoutdad() {
    if (engine().hasAuth()) engine().auth().signOut();
    server->into[0] = 0;
}

void accounts::writer() { local->write(engine().device()); }

void accounts::serverset(int q) {
    if (covered()) return;
    if (showserver && sce) showserver->setText(sce->servername(q));
    local->i(4) = q;
    writer();
}

void accounts::countfailure(Engine& engine, data1& local, const ObjRef& banlogin) {
    if (++local.i(2) >= kLockAfter) {
        local.i(3) = engine.clock().now().day;
        local.i(2) = 0;
        show(banlogin);
    }
}

}  // namespace gm
