#include "backend/BackendService.h"
#include "platform/Base64.h"

#include "backend/Crypto.h"
#include "backend/EntityActions.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "backend/UserCredentials.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>

namespace qv::backend {
namespace {

enum class RouteAccess { Anyone, Password, Session };

struct Route {
    const char* name;
    const char* method; // nullptr: any method
    RouteAccess access;
    Reply (*handler)(BackendService&, Call&);
    bool testOnly = false;
};

const Route kRoutes[] = {
    {"Token", "GET", RouteAccess::Password, resources::token},
    {"getDateServer", "GET", RouteAccess::Anyone, resources::serverDate},
    {"VersaoSistema", "GET", RouteAccess::Anyone, resources::systemVersion},
    {"ResetarSenha", "POST", RouteAccess::Anyone, resources::resetPassword},
    {"ControleTeste", "POST", RouteAccess::Anyone, resources::testControl, true},
    {"LiberarRegistro", "GET", RouteAccess::Session, resources::releaseLock},
    {"LiberarRegistroTodos", "GET", RouteAccess::Session, resources::releaseAllLocks},
    {"SetarLogin", "GET", RouteAccess::Session, resources::registerLogin},
    {"AtualizaArquivo", "GET", RouteAccess::Session, resources::supportFile},
    {"AtualizaTabelas", "GET", RouteAccess::Session, resources::startTableUpdate},
    {"RecalcularEstoqueProcesso", "GET", RouteAccess::Session, resources::startStockRecalculation},
    {"GerarSintegra", "GET", RouteAccess::Session, resources::startSintegra},
    {"GerarSpedFiscal", "GET", RouteAccess::Session, resources::startSpedFiscal},
    {"GerarSpedPisCofins", "GET", RouteAccess::Session, resources::startSpedPisCofins},
    {"ProdutoUnidade", "GET", RouteAccess::Session, resources::productUnits},
    {"Filtro", "GET", RouteAccess::Session, resources::filterDefinitions},
    {"funcaoOpcaoFiltro", "GET", RouteAccess::Session, resources::filterFunctionOptions},
    {"opcaoFiltro", "GET", RouteAccess::Session, resources::filterOptions},
    {"RegistroCompleto", nullptr, RouteAccess::Session, resources::completeRecord},
    {"RegistroItem", nullptr, RouteAccess::Session, resources::recordDetail},
    {"RegistroNotaFiscal", nullptr, RouteAccess::Session, resources::recordDetail},
    {"RegistroCupomDesconto", nullptr, RouteAccess::Session, resources::recordDetail},
    {"RegistroCaixa", "PUT", RouteAccess::Session, resources::recordDetail},
    {"CreditoUtilizado", "GET", RouteAccess::Session, resources::creditInUse},
    {"VerificarEmissaoNF", "GET", RouteAccess::Session, resources::issueRestrictions},
    {"VerificarEmissaoNFSTRetida", "GET", RouteAccess::Session, resources::issueRestrictions},
    {"GravarDataEntrega", "POST", RouteAccess::Session, resources::deliveryDate},
    {"AlterarFormaPagamento", "POST", RouteAccess::Session, resources::changePaymentMethod},
    {"RegistroNotaFiscalReferencia", "GET", RouteAccess::Session, resources::invoicesForReference},
    {"AtualizarChaveProtoc", "GET", RouteAccess::Session, resources::updateKeyProtocol},
    {"AtualizarStatusNF", "GET", RouteAccess::Session, resources::updateInvoiceStatus},
    {"CancelarRegistroNFRefReg", "GET", RouteAccess::Session, resources::cancelInvoiceOfRecord},
    {"LimparReferenciaNFRefReg", "GET", RouteAccess::Session, resources::clearInvoiceLink},
    {"SomarNumeroNFCe", "GET", RouteAccess::Session, resources::nextInvoiceNumber},
    {"EnviarNotaFiscalQV", "GET", RouteAccess::Session, resources::issueInvoice},
    {"CancelarNotaFiscalQV", "GET", RouteAccess::Session, resources::cancelInvoice},
    {"InutilizarNotaFiscalQV", "GET", RouteAccess::Session, resources::voidInvoice},
    {"InutilizarNotaFiscalQVLista", "GET", RouteAccess::Session, resources::voidInvoiceRange},
    {"EnviarCartaCorrecaoQV", "GET", RouteAccess::Session, resources::sendCorrectionLetter},
    {"BuscarNFeManifestacaoNsuChave", "GET", RouteAccess::Session, resources::fetchReceivedInvoices},
    {"EnviarNFeManifestacao", "GET", RouteAccess::Session, resources::sendManifestation},
    {"VerificarCertificado", "GET", RouteAccess::Session, resources::checkCertificate},
    {"VerificarConexaoSEFAZ", "GET", RouteAccess::Session, resources::checkSefazConnection},
    {"VerificarCadastroSEFAZ", "GET", RouteAccess::Session, resources::checkSefazRegistration},
    {"EnviarEmailNFeQV", "GET", RouteAccess::Session, resources::invoiceEmail},
    {"ExecucaoPagamento", nullptr, RouteAccess::Session, resources::paymentExecution},
    {"FechamentoContaVerificarParcelas", "PUT", RouteAccess::Session, resources::verifyClosing},
    {"FechamentoConta", nullptr, RouteAccess::Session, resources::accountClosing},
    {"DeletarHomologacao", "GET", RouteAccess::Session, resources::deleteHomologation},
    {"GerarBoletoQV", "GET", RouteAccess::Session, resources::issueBoleto},
    {"GerarBoletoQV2Via", "GET", RouteAccess::Session, resources::issueBoleto},
    {"EnviarEmailBoletoQV", "GET", RouteAccess::Session, resources::boletoEmail},
    {"EnviarEmailTesteQV", "GET", RouteAccess::Session, resources::testEmail},
    {"BoletoRemessa", "POST", RouteAccess::Session, resources::boletoRemittanceMark},
    {"BoletoNossoNumero", "POST", RouteAccess::Session, resources::boletoBankNumber},
    {"GerarRemessaBoletoQV", "GET", RouteAccess::Session, resources::boletoBankFile},
    {"CarregarRetornoBoletoQV", "POST", RouteAccess::Session, resources::boletoBankFile},
    {"ExecutarRetornoBoletoQV", "POST", RouteAccess::Session, resources::settleBoleto},
};

struct BasicCredential {
    std::string user;
    std::string password;
};

std::optional<BasicCredential> parseBasic(std::string_view header)
{
    header = std::string_view(header).substr(0, 4096);
    if (header.size() < 6 || !text::iequals(header.substr(0, 6), "Basic "))
        return std::nullopt;
    auto decoded = base64::decode(text::trim(header.substr(6)));
    if (!decoded)
        return std::nullopt;
    auto colon = decoded->find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return BasicCredential{text::trim(decoded->substr(0, colon)), decoded->substr(colon + 1)};
}

Reply unauthorized(std::string_view method, std::string_view message) { return Reply::refusal(method, 401, message); }

} // namespace

BackendService::BackendService(ServerSettings settings, EntityRegistry registry, std::shared_ptr<Directory> directory,
                               std::shared_ptr<Clock> clock)
    : settings_(std::move(settings)), registry_(std::move(registry)), directory_(std::move(directory)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()), stores_(settings_.companiesFolder()),
      throttle_({settings_.loginFreeFailures, settings_.addressFreeFailures, settings_.firstLoginLockMs,
                 settings_.longestLoginLockMs}),
      unknownLoginCredential_(credentialFromPassword(crypto::randomHex(16), settings_.passwordIterations))
{
}

BackendService::~BackendService() { stop(); }

void BackendService::stop() { jobs_.stop(); }

bool BackendService::isLive(std::int64_t referenciaLogin)
{
    auto s = directory_->session(referenciaLogin);
    return s && isLive(*s);
}

bool BackendService::isLive(const Session& s)
{
    return !s.ended &&
           now().milliseconds() - s.lastSeen.milliseconds() <= std::int64_t(settings_.sessionIdleMinutes) * 60'000;
}

std::optional<Session> BackendService::liveSession(const std::string& login, const std::string& token)
{
    auto session = directory_->sessionByToken(login, crypto::sha256Hex(token));
    if (!session || !isLive(*session)) // the row just read: no second look-up
        return std::nullopt;
    return session;
}

std::optional<std::string> BackendService::bodyRefusal(std::string_view contentLength, bool chunked,
                                                       const std::string& authorization)
{
    std::size_t length = 0;
    if (!contentLength.empty() &&
        std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(), length).ec != std::errc())
        length = settings_.bodyLimit + 1;
    if (chunked) // of unknown length: only for a session
        length = std::max(length, settings_.preLoginBodyLimit + 1);
    if (length > settings_.bodyLimit)
        return "Corpo da requisição acima do limite";
    if (length > settings_.preLoginBodyLimit) {
        auto cred = parseBasic(authorization);
        if (!cred || !liveSession(cred->user, cred->password))
            return "Corpo da requisição grande demais antes do login";
    }
    return std::nullopt;
}

std::string BackendService::loginOf(const ServiceRequest& request) const
{
    auto cred = parseBasic(request.authorization);
    return cred ? cred->user : std::string("-");
}

Reply BackendService::handle(const ServiceRequest& request)
{
    auto parsed = ResourcePath::parse(request.target, settings_.basePath);
    if (!parsed)
        return Reply::refusal(request.method, parsed.error().code, parsed.error().message);
    if (jsonNesting(request.body) > kMaxBodyNesting)
        return Reply::refusal(request.method, 400,
                              "Corpo da requisição com mais de " + std::to_string(kMaxBodyNesting) + " níveis");
    Call call{request, std::move(*parsed), {}};

    int delayMs = 0;
    bool dropAfterWork = false;
    if (settings_.testMode && !text::iequals(call.path.entity(), "ControleTeste")) {
        if (auto fault = faults_.take(request.kind, request.method, call.path.entity())) {
            if (fault->afterWork)
                dropAfterWork = true;
            else if (fault->delayMs > 0 && fault->body.empty() && !fault->dropConnection)
                delayMs = fault->delayMs;
            else
                return *fault;
        }
    }
    Reply reply;
    try {
        reply = dispatch(call);
    } catch (const InvalidBody& e) {
        reply = Reply::refusal(request.method, 400, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha ao atender %s %s: %s\n", request.method.c_str(),
                     call.path.entity().c_str(), e.what());
        reply = Reply::refusal(request.method, 500, "Falha interna do servidor");
    }
    reply.delayMs = delayMs;
    if (dropAfterWork) {
        Reply lost;
        lost.dropConnection = true;
        lost.logNote = "resposta perdida após status " + std::to_string(reply.status);
        return lost;
    }
    return reply;
}

Reply BackendService::dispatch(Call& call)
{
    const auto& method = call.request.method;
    const Route* route = nullptr;
    for (const auto& r : kRoutes) {
        if (!text::iequals(r.name, call.path.entity()) || (r.testOnly && !settings_.testMode))
            continue;
        if (r.method && method != r.method)
            return Reply::refusal(method, 405, "Método não permitido");
        route = &r;
        break;
    }
    // The entity modules' server actions; other methods of the same names
    // fall through to the entity they write.
    Route action{"", nullptr, RouteAccess::Session, nullptr};
    if (!route)
        if ((action.handler = resources::entityAction(call.path.entity(), method)))
            route = &action;
    const EntityDescriptor* entity = route ? nullptr : registry_.byResource(call.path.entity());
    if (!route && !entity)
        return Reply::refusal(method, 404, "Recurso desconhecido");
    RouteAccess access = route ? route->access : RouteAccess::Session;

    auto cred = parseBasic(call.request.authorization);
    if (!cred)
        return unauthorized(method, "Autenticação necessária");
    if (text::iequals(cred->user, settings_.fallbackUser) &&
        crypto::constantTimeEquals(cred->password, settings_.fallbackToken)) {
        if (access != RouteAccess::Anyone)
            return unauthorized(method, "Acesso não permitido antes do login");
        call.principal.kind = Principal::Kind::Fallback;
    } else if (access == RouteAccess::Password) {
        const std::string& address = call.request.remoteAddress;
        if (auto until = throttle_.admit(cred->user, address, now()))
            return Reply::refusal(method, 429, "Muitas tentativas de login. Tente novamente após " +
                                                   until->toBrazilianDateTime());
        std::optional<std::string> credential;
        bool matches = false;
        try {
            credential = directory_->passwordHash(cred->user);
            // An unknown login runs the same check, so the time tells nothing.
            matches = passwordMatches(cred->password, credential ? *credential : unknownLoginCredential_);
        } catch (...) {
            throttle_.abandoned(cred->user, address);
            throw;
        }
        if (!credential || !matches) {
            Reply refused = unauthorized(method, "Usuário ou senha inválidos");
            if (auto until = throttle_.failed(cred->user, address, now()))
                refused.logNote = "login bloqueado até " + isoDateTime(*until);
            return refused;
        }
        throttle_.succeeded(cred->user, address);
        call.principal.kind = Principal::Kind::Password;
        call.principal.login = cred->user;
    } else {
        auto session = liveSession(cred->user, cred->password);
        if (!session)
            return unauthorized(method, "Sessão inválida ou expirada");
        if (now().milliseconds() - session->lastSeen.milliseconds() > 60'000)
            directory_->touchSession(session->referenciaLogin, now());
        call.principal.kind = Principal::Kind::Session;
        call.principal.login = session->login;
        call.principal.session = *session;
        if (auto db = call.path.filters.get("databasecliente"))
            if (auto refused = resources::checkCompanyRef(call, *db))
                return *refused;
    }
    return route ? route->handler(*this, call) : resources::entity(*this, call, *entity);
}

} // namespace qv::backend
