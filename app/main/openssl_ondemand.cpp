// TLS is used only on a connection to a server at wss://. Relocating OpenSSL's two
// libraries took half of each start of the operator tool, and much of the game's: the
// functions the programs call are defined here and open the libraries at their first call,
// and the programs are linked as needed, which then leaves them off their starts.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "app/main/ondemand.h"

namespace {

constexpr const char* kWhat = "the TLS library";

// Its symbols are looked up with those of the crypto library it loads.
void* library() {
    static void* const handle = gm::ondemand::open("libssl.so.3", kWhat);
    return handle;
}

}  // namespace

// Each call goes to the library's function of the same name, looked up once.
#define GM_TLS(ret, name, params, args)                                                           \
    extern "C" ret name params {                                                                  \
        static auto* const real = gm::ondemand::resolve<decltype(name)>(library(), #name, kWhat); \
        return real args;                                                                         \
    }

GM_TLS(long, BIO_ctrl, (BIO * bp, int cmd, long larg, void* parg), (bp, cmd, larg, parg))
GM_TLS(size_t, BIO_ctrl_pending, (BIO * b), (b))
GM_TLS(int, BIO_free, (BIO * a), (a))
GM_TLS(int, BIO_new_bio_pair, (BIO * *bio1, size_t writebuf1, BIO** bio2, size_t writebuf2),
       (bio1, writebuf1, bio2, writebuf2))
GM_TLS(int, BIO_read, (BIO * b, void* data, int dlen), (b, data, dlen))
GM_TLS(int, BIO_write, (BIO * b, const void* data, int dlen), (b, data, dlen))
GM_TLS(void, CRYPTO_free, (void* ptr, const char* file, int line), (ptr, file, line))
GM_TLS(void, ERR_clear_error, (void), ())
GM_TLS(unsigned long, ERR_get_error, (void), ())
GM_TLS(const char*, ERR_reason_error_string, (unsigned long e), (e))

GM_TLS(long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg))
GM_TLS(void, SSL_CTX_free, (SSL_CTX * ctx), (ctx))
GM_TLS(void*, SSL_CTX_get_default_passwd_cb_userdata, (SSL_CTX * ctx), (ctx))
GM_TLS(void*, SSL_CTX_get_ex_data, (const SSL_CTX* ssl, int idx), (ssl, idx))
GM_TLS(SSL_verify_cb, SSL_CTX_get_verify_callback, (const SSL_CTX* ctx), (ctx))
GM_TLS(int, SSL_CTX_load_verify_locations, (SSL_CTX * ctx, const char* CAfile, const char* CApath),
       (ctx, CAfile, CApath))
GM_TLS(SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* meth), (meth))
GM_TLS(void, SSL_CTX_set_default_passwd_cb_userdata, (SSL_CTX * ctx, void* u), (ctx, u))
GM_TLS(int, SSL_CTX_set_default_verify_paths, (SSL_CTX * ctx), (ctx))
GM_TLS(int, SSL_CTX_set_ex_data, (SSL_CTX * ssl, int idx, void* data), (ssl, idx, data))
GM_TLS(uint64_t, SSL_CTX_set_options, (SSL_CTX * ctx, uint64_t op), (ctx, op))
GM_TLS(void, SSL_CTX_set_verify, (SSL_CTX * ctx, int mode, SSL_verify_cb callback), (ctx, mode, callback))
GM_TLS(const SSL_METHOD*, TLS_client_method, (void), ())

GM_TLS(int, SSL_accept, (SSL * ssl), (ssl))
GM_TLS(int, SSL_connect, (SSL * ssl), (ssl))
GM_TLS(long, SSL_ctrl, (SSL * ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg))
GM_TLS(void, SSL_free, (SSL * ssl), (ssl))
GM_TLS(int, SSL_get_error, (const SSL* s, int ret_code), (s, ret_code))
GM_TLS(void*, SSL_get_ex_data, (const SSL* ssl, int idx), (ssl, idx))
GM_TLS(int, SSL_get_ex_data_X509_STORE_CTX_idx, (void), ())
GM_TLS(int, SSL_get_shutdown, (const SSL* ssl), (ssl))
GM_TLS(int, SSL_get_verify_mode, (const SSL* s), (s))
GM_TLS(SSL*, SSL_new, (SSL_CTX * ctx), (ctx))
GM_TLS(int, SSL_read, (SSL * ssl, void* buf, int num), (ssl, buf, num))
GM_TLS(void, SSL_set_bio, (SSL * s, BIO* rbio, BIO* wbio), (s, rbio, wbio))
GM_TLS(int, SSL_set_ex_data, (SSL * ssl, int idx, void* data), (ssl, idx, data))
GM_TLS(void, SSL_set_verify, (SSL * s, int mode, SSL_verify_cb callback), (s, mode, callback))
GM_TLS(int, SSL_shutdown, (SSL * s), (s))
GM_TLS(int, SSL_write, (SSL * ssl, const void* buf, int num), (ssl, buf, num))

GM_TLS(X509*, X509_STORE_CTX_get_current_cert, (const X509_STORE_CTX* ctx), (ctx))
GM_TLS(int, X509_STORE_CTX_get_error_depth, (const X509_STORE_CTX* ctx), (ctx))
GM_TLS(void*, X509_STORE_CTX_get_ex_data, (const X509_STORE_CTX* ctx, int idx), (ctx, idx))
GM_TLS(int, X509_check_host, (X509 * x, const char* chk, size_t chklen, unsigned int flags, char** peername),
       (x, chk, chklen, flags, peername))
GM_TLS(int, X509_check_ip_asc, (X509 * x, const char* ipasc, unsigned int flags), (x, ipasc, flags))
