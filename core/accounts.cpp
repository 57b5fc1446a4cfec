#include "core/accounts.h"

#include <algorithm>

#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/scenetransition.h"
#include "core/settings.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace gm {

std::string accounts::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void accounts::start() {
    server->into[0] = 0;
    Engine& e = engine();
    if (local->read(e.device(), e.credentials())) {
        if (!local->s(0).empty()) {
            if (local->i(4) > 0 && showserver && sce) showserver->setText(sce->servername(local->i(4)));
            if (sett) sett->go();
            login();
            if (sce && sce->showloading) sce->showloading->setText(text(1094));
        } else {
            if (sett) sett->go();
            if (sce && sce->showloading) sce->showloading->setText(text(1095));
            guestquicklogin();
        }
    } else {
        show(transmenu);
        if (sce && sce->showloading) sce->showloading->setText(text(1095));
        if (sett) sett->go();
        guestquicklogin();
    }
    // The lock holds on every start on the day of the month it was set.
    if (local->i(3) == e.clock().now().day)
        show(banlogin);
    else
        local->i(3) = 0;
}

void accounts::guestquicklogin() {
    // The last entry of the list is never drawn.
    const std::string alphabet = lista.empty() ? std::string() : lista.substr(0, lista.size() - 1);
    if (alphabet.empty()) return;   // the settings file is checked for this at start
    const size_t n = 6 + secure::uniform(14);   // 6..19
    email = secure::text(alphabet, n) + "@" + guestdomain;
    pass = secure::text(alphabet, n);
    createacc();
}

void accounts::createacc() {
    if (!engine().hasAuth()) return;   // no sign-in service: nothing answers
    engine().auth().createAccount(email, pass, safe([this](const AuthResult& r) {
        if (!r.ok) return;
        Engine& e = engine();
        server->stringo[0] = r.uid;
        local->s(0) = email;
        local->storepassword(e.credentials(), pass);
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
    e.auth().signIn(mail, password, safe([this](const AuthResult& r) {
        if (!r.ok) {
            show(preventoverlap, false);
            showmessage(error, text(1079));
            countfailure(engine(), *local, banlogin);
            server->into[0] = 0;
            writer();
            if (sce) sce->blockerstate("signin");
            if (once == 0) {
                if (sce) sce->responcez();
                once = 1;
            }
            return;
        }
        local->i(2) = 0;
        server->into[0] = 1;
        show(preventoverlap, false);
        server->stringo[0] = r.uid;
        writer();
        show(tzt, std::find(staff.begin(), staff.end(), r.uid) != staff.end());
        if (sce) sce->checkbanned();
        showmessage(error, text(1080));
        if (sce) sce->responcez();
    }));
}

bool accounts::covered() const { return shown(preventoverlap) || shown(banlogin); }

void accounts::loginn() {
    if (covered()) return;
    once = 1;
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
