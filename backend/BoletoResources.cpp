#include "backend/EntityActions.h"
#include "backend/JsonValues.h"
#include "backend/MemberValues.h"
#include "backend/Resources.h"
#include "platform/Currency.h"
#include "platform/Base64.h"
#include "platform/Text.h"
#include "printing/boleto/Bancos.h"
#include "printing/boleto/cnab/Cnab.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

// Boletos of credit installments: issue and second copy, the remittance
// marks, and the settlement of a paid boleto. Each is judged by the state it
// leaves, so a request repeated after its reply was lost changes nothing.
// The bank files (CNAB remittance and return) follow the layouts of
// printing/boleto/cnab.
namespace qv::backend::resources {
namespace {

struct Refusal : std::runtime_error {
    int status;
    Refusal(int s, const std::string& message) : std::runtime_error(message), status(s) {}
};

Json documentOf(const StoredRow& row) { return Json::parse(row.document, nullptr, false); }

Json needLive(CompanyStore& store, const EntityDescriptor& e, std::int64_t id, const char* what)
{
    auto doc = liveRow(store, e, id);
    if (!doc)
        throw Refusal(404, std::string(what) + " não encontrado|Msg:" + what + " " + std::to_string(id) +
                               " não encontrado.");
    return *doc;
}

// The live boletos of a record, oldest first.
std::vector<StoredRow> boletosOf(CompanyStore& store, const EntityDescriptor& boleto, std::int64_t registro)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({"registro_Ref", true, registro, {}});
    q.orderBy.push_back("referencia");
    return store.query(boleto, q);
}

bool active(const Json& b) { return memberInt(b, "numeroRemessa_Cancelamento") == 0; }

Reply refusalReply(const Call& call, const Refusal& r)
{
    return Reply::refusal(call.request.method, r.status, r.what());
}

} // namespace

// GerarBoletoQV/<record>/<company> issues the installment's boleto with the
// bank account's next "nosso número"; GerarBoletoQV2Via re-issues the live
// one. An installment that already has a live boleto keeps it: a repeated
// issue gives no second number.
Reply issueBoleto(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    try {
        const bool segundaVia = text::iequals(call.path.entity(), "GerarBoletoQV2Via");
        auto& store = storeOf(service, call);
        const auto& registro = tableOf(service, "registro");
        const auto& boleto = tableOf(service, "boleto");
        const auto& banco = tableOf(service, "banco");
        const std::int64_t id = parseId(call.path.arg(0)).value_or(0);
        const DateTime now = service.now();
        store.transaction([&] {
            const Json r = needLive(store, registro, id, "Registro");
            if (!text::iequals(textOf(r, "tipoRegistro"), "C"))
                throw Refusal(409, "Registro não é crédito|Msg:Boleto só pode ser emitido para registros de crédito.");
            if (text::iequals(textOf(r, "executado"), "Sim"))
                throw Refusal(409, "Registro executado|Msg:Parcela já executada não pode emitir boleto.");
            std::optional<StoredRow> vivo;
            for (const auto& b : boletosOf(store, boleto, id))
                if (active(documentOf(b)))
                    vivo = b;
            if (vivo) {
                if (segundaVia)
                    store.update(boleto, vivo->referencia,
                                 Json{{"dataImpressao", isoDateTime(now)}, {"ultimaAlteracao", isoDateTime(now)}}.dump(),
                                 now);
                return;
            }
            const std::int64_t bancoRef = memberInt(r, "banco_Ref");
            if (bancoRef <= 0)
                throw Refusal(409, "Registro sem banco|Msg:Informe a conta bancária do registro para emitir o boleto.");
            const Json conta = needLive(store, banco, bancoRef, "Banco");
            const std::int64_t nosso = memberInt(conta, "nossoNumero") + 1;
            store.update(banco, bancoRef, Json{{"nossoNumero", nosso}}.dump(), now);
            const Currency valor = money(r, "valor") + money(r, "juros") - money(r, "desconto") +
                                   money(r, "frete") + money(r, "despesa");
            Json b = {
                {"registro_Ref", id},
                {"banco_Ref", bancoRef},
                {"nossoNumero", std::to_string(nosso)},
                {"digitoNossoNumero", ""},
                {"diasProtesto", memberInt(conta, "diasProtesto")},
                {"dataImpressao", isoDateTime(now)},
                {"valor", moneyJson(valor)},
                {"vencimento", isoDateTime(dateOf(r, "vencimento").value_or(DateTime()))},
                {"status", "Emitido"},
                {"statusRemessa", ""},
                {"numeroRemessa_Cobranca", 0},
                {"numeroRemessa_Cancelamento", 0},
                {"empresa_Ref", memberInt(r, "empresa_Ref")},
                {"empresa_Razao", textOf(r, "empresa_Razao")},
                {"banco_Desc", textOf(conta, "descricao")},
                {"ultimaAlteracao", isoDateTime(now)},
            };
            store.insert(boleto, b.dump(), 0, {}, now);
            store.update(registro, id, Json{{"boletoGerado", "Sim"}}.dump(), now);
        });
        return Reply::done();
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

// BoletoRemessa: the remittance marks of one boleto (-1 in the cancellation
// asks for it). A boleto cancelled before it was ever sent frees its record.
Reply boletoRemittanceMark(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    try {
        auto& store = storeOf(service, call);
        const auto& boleto = tableOf(service, "boleto");
        const auto& registro = tableOf(service, "registro");
        const std::int64_t id = memberInt(body, "referencia");
        const DateTime now = service.now();
        store.transaction([&] {
            const Json b = needLive(store, boleto, id, "Boleto");
            const std::int64_t cobranca = memberInt(body, "numeroRemessa_Cobranca");
            const std::int64_t cancelamento = memberInt(body, "numeroRemessa_Cancelamento");
            store.update(boleto, id,
                         Json{{"numeroRemessa_Cobranca", cobranca},
                              {"numeroRemessa_Cancelamento", cancelamento},
                              {"status", cancelamento != 0 ? "Cancelado" : textOf(b, "status")},
                              {"ultimaAlteracao", isoDateTime(now)}}
                             .dump(),
                         now);
            if (cancelamento != 0) {
                bool outro = false;
                for (const auto& o : boletosOf(store, boleto, memberInt(b, "registro_Ref")))
                    outro = outro || (o.referencia != id && active(documentOf(o)));
                if (!outro && liveRow(store, registro, memberInt(b, "registro_Ref")))
                    store.update(registro, memberInt(b, "registro_Ref"), Json{{"boletoGerado", "Não"}}.dump(), now);
            }
        });
        return Reply::done();
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

// BoletoNossoNumero: the bank number of one boleto.
Reply boletoBankNumber(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    auto& store = storeOf(service, call);
    const auto& boleto = tableOf(service, "boleto");
    const std::int64_t id = memberInt(body, "referencia");
    if (!liveRow(store, boleto, id))
        return Reply::writeRefusal(404, "Boleto não encontrado");
    store.update(boleto, id,
                 Json{{"nossoNumero", textOf(body, "nossoNumero")},
                      {"digitoNossoNumero", textOf(body, "digitoNossoNumero")},
                      {"ultimaAlteracao", isoDateTime(service.now())}}
                     .dump(),
                 service.now());
    return Reply::done();
}

namespace {

cnab::Layout layoutDaConta(const Json& conta)
{
    return textOf(conta, "layoutBoleto") == "1" ? cnab::Layout::Cnab240 : cnab::Layout::Cnab400;
}

// "7;9;" gives 7 and 9; blank entries are skipped.
std::vector<std::int64_t> idsDaLista(std::string_view lista)
{
    std::vector<std::int64_t> ids;
    for (const std::string& parte : text::split(lista, ";")) {
        if (text::trim(parte).empty())
            continue;
        const auto id = parseId(text::trim(parte));
        if (!id || *id <= 0)
            throw Refusal(400, "Lista de boletos inválida: \"" + text::trim(parte) + "\".");
        ids.push_back(*id);
    }
    if (ids.empty())
        throw Refusal(400, "Nenhum boleto foi informado para a remessa.");
    return ids;
}

std::string listaDosIds(const std::vector<std::int64_t>& ids)
{
    std::string s;
    for (std::int64_t id : ids)
        s += std::to_string(id) + ";";
    return s;
}

// The beneficiary: the bank account and the own company. The account's web
// service credentials are never read here.
cnab::Beneficiario beneficiarioDe(BackendService& service, CompanyStore& store, const Json& conta)
{
    cnab::Beneficiario b;
    b.banco = textOf(conta, "numero");
    b.agencia = textOf(conta, "agencia");
    b.agenciaDigito = textOf(conta, "digitoAgencia");
    if (b.agenciaDigito.empty())
        b.agenciaDigito = textOf(conta, "digitoAG");
    b.conta = textOf(conta, "conta");
    b.contaDigito = textOf(conta, "digitoConta");
    b.carteira = textOf(conta, "carteira");
    b.codigoEmpresa = textOf(conta, "codigoNoBanco");
    b.codigoTransmissao = textOf(conta, "codigoTransmissao");
    b.multaPercentual = money(conta, "multa");
    const auto empresas = liveRows(store, tableOf(service, "minhaempresa"));
    if (empresas.empty())
        throw Refusal(409, "Cadastre a própria empresa (CNPJ e razão social) antes de gerar a remessa.");
    const Json e = documentOf(empresas.front());
    b.cnpjCpf = textOf(e, "cnpjCpf");
    b.nome = textOf(e, "razaoSocial");
    return b;
}

cnab::Pagador pagadorDe(BackendService& service, CompanyStore& store, const Json& boleto, std::int64_t ref)
{
    const std::int64_t empresaRef = memberInt(boleto, "empresa_Ref");
    const auto party = liveRow(store, tableOf(service, "empresa"), empresaRef);
    if (!party)
        throw Refusal(409, "O boleto " + std::to_string(ref) + " não tem o cadastro do pagador (empresa " +
                               std::to_string(empresaRef) + ").");
    cnab::Pagador p;
    p.nome = textOf(*party, "razaoSocial");
    const std::string cnpj = text::digitsOnly(textOf(*party, "cnpj"));
    p.cnpjCpf = cnpj.size() >= 14 ? cnpj : text::digitsOnly(textOf(*party, "cpf"));
    const auto enderecos =
        liveRows(store, tableOf(service, "empresa_endereco"), {{"empresa_Ref", true, empresaRef, {}}});
    if (enderecos.empty())
        throw Refusal(409, "O pagador do boleto " + std::to_string(ref) + " não tem endereço cadastrado.");
    const Json a = documentOf(enderecos.front());
    const std::string numero = textOf(a, "numero");
    p.endereco = textOf(a, "logradouro") + (numero.empty() ? "" : ", " + numero);
    p.bairro = textOf(a, "bairro");
    p.cidade = textOf(a, "cidade");
    p.uf = textOf(a, "estado");
    p.cep = textOf(a, "cep");
    return p;
}

// The "nosso número" as the bank lays it out and its check digit, by the
// bank's rules, from the account and the sequence the boleto was given.
Result<boleto::NossoNumero> nossoNumeroDe(const Json& conta, const Json& b)
{
    boleto::DadosCobranca d;
    d.banco = textOf(conta, "numero");
    d.agencia = textOf(conta, "agencia");
    d.agenciaDigito = textOf(conta, "digitoAgencia");
    if (d.agenciaDigito.empty())
        d.agenciaDigito = textOf(conta, "digitoAG");
    d.conta = textOf(conta, "conta");
    d.contaDigito = textOf(conta, "digitoConta");
    d.convenio = textOf(conta, "convenio");
    d.codigoCedente = textOf(conta, "codigoNoBanco");
    d.carteira = textOf(conta, "carteira");
    d.nossoNumero = textOf(b, "nossoNumero");
    return boleto::nossoNumero(d);
}

// Digits without the zeros before them, as the return reader gives them.
std::string semZeros(std::string_view numero)
{
    const std::string d = text::digitsOnly(numero);
    const auto i = d.find_first_not_of('0');
    return i == std::string::npos ? (d.empty() ? std::string() : "0") : d.substr(i);
}

cnab::Titulo tituloDe(BackendService& service, CompanyStore& store, const Json& conta, const StoredRow& row,
                      cnab::Movimento movimento)
{
    const Json b = documentOf(row);
    cnab::Titulo t;
    t.movimento = movimento;
    const auto nosso = nossoNumeroDe(conta, b);
    if (!nosso)
        throw Refusal(409, "O boleto " + std::to_string(row.referencia) + " não entra na remessa. " +
                               nosso.error().message);
    t.nossoNumero = nosso->numero;
    t.digito = nosso->digito;
    const std::int64_t registroRef = memberInt(b, "registro_Ref");
    const auto registro = liveRow(store, tableOf(service, "registro"), registroRef);
    const std::string documento = registro ? textOf(*registro, "documento") : std::string();
    t.documento = documento.empty() ? std::to_string(registroRef) : documento;
    t.controle = std::to_string(row.referencia);
    const std::string especie = textOf(conta, "especieDocumento");
    const auto traco = especie.find('-');
    t.especie = traco == std::string::npos ? std::string() : text::trim(especie.substr(0, traco));
    t.vencimento = dateOf(b, "vencimento").value_or(DateTime()).datePart();
    t.emissao = dateOf(b, "dataImpressao").value_or(service.now()).datePart();
    t.valor = money(b, "valor");
    // Monthly percentage over 30 days, four decimals; from the day after the
    // due date at the earliest.
    __extension__ using Int128 = __int128;
    const Int128 produto = static_cast<Int128>(t.valor.raw()) * money(conta, "jurosMes").raw();
    t.jurosDia = Currency::fractionHalfEven(produto, static_cast<Int128>(Currency::Scale) * 3000);
    t.dataJuros = t.vencimento.addDays(std::max<std::int64_t>(memberInt(conta, "diasJuros"), 1));
    t.pagador = pagadorDe(service, store, b, row.referencia);
    return t;
}

// GerarRemessaBoletoQV/<ids>/<company>: the remittance of the listed boletos
// of one bank account: registrations and cancellations asked for. The file
// is numbered with the account's next remittance number and the boletos
// are marked with it. The same list asked again after it went through gets
// the same file back.
Reply remittance(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    try {
        const std::vector<std::int64_t> ids = idsDaLista(call.path.arg(0));
        auto& store = storeOf(service, call);
        const auto& boleto = tableOf(service, "boleto");
        const auto& banco = tableOf(service, "banco");
        const DateTime now = service.now();
        Json reply;
        store.transaction([&] {
            std::vector<StoredRow> rows;
            std::int64_t bancoRef = 0;
            for (std::int64_t id : ids) {
                EntityQuery q;
                q.id = id;
                q.excludeDeleted = true;
                auto found = store.query(boleto, q);
                if (found.empty())
                    throw Refusal(404, "Boleto " + std::to_string(id) + " não encontrado.");
                const std::int64_t conta = memberInt(documentOf(found.front()), "banco_Ref");
                if (bancoRef != 0 && conta != bancoRef)
                    throw Refusal(409, "Os boletos de uma remessa devem ser da mesma conta bancária.");
                bancoRef = conta;
                rows.push_back(found.front());
            }
            const Json conta = needLive(store, banco, bancoRef, "Banco");
            const std::string lista = listaDosIds(ids);
            if (const Json* ultima = findMember(conta, "ultimaRemessa");
                ultima && ultima->is_object() && textOf(*ultima, "ids") == lista) {
                bool mesma = true;
                for (const auto& r : rows) {
                    const Json b = documentOf(r);
                    mesma = mesma && (memberInt(b, "numeroRemessa_Cobranca") == memberInt(*ultima, "numero") ||
                                      memberInt(b, "numeroRemessa_Cancelamento") == memberInt(*ultima, "numero"));
                }
                if (mesma) {
                    reply = {{"arquivo", textOf(*ultima, "arquivo")}, {"nomeArquivo", textOf(*ultima, "nomeArquivo")}};
                    return;
                }
            }
            cnab::Remessa remessa;
            remessa.layout = layoutDaConta(conta);
            if (const std::string motivo = cnab::semRemessa(textOf(conta, "numero"), remessa.layout); !motivo.empty())
                throw Refusal(409, motivo);
            remessa.beneficiario = beneficiarioDe(service, store, conta);
            remessa.numero = memberInt(conta, "numeroRemessa") + 1;
            remessa.geradaEm = now;
            for (const auto& r : rows) {
                const Json b = documentOf(r);
                const std::int64_t cobranca = memberInt(b, "numeroRemessa_Cobranca");
                const std::int64_t cancelamento = memberInt(b, "numeroRemessa_Cancelamento");
                if (cobranca == 0 && cancelamento == 0)
                    remessa.titulos.push_back(tituloDe(service, store, conta, r, cnab::Movimento::Registrar));
                else if (cobranca > 0 && cancelamento < 0)
                    remessa.titulos.push_back(tituloDe(service, store, conta, r, cnab::Movimento::Baixar));
                else
                    throw Refusal(409, "O boleto " + std::to_string(r.referencia) +
                                           " não entra em remessa: já foi enviado ou está cancelado.");
            }
            const auto arquivo = cnab::gerarRemessa(remessa);
            if (!arquivo)
                throw Refusal(409, arquivo.error().message);
            const std::string nome = "remessa-" + std::to_string(remessa.numero) + ".rem";
            const std::string base64 = base64::encode(*arquivo);
            store.update(banco, bancoRef,
                         Json{{"numeroRemessa", remessa.numero},
                              {"ultimaRemessa",
                               {{"ids", lista}, {"numero", remessa.numero}, {"arquivo", base64}, {"nomeArquivo", nome}}}}
                             .dump(),
                         now);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const bool registrar = remessa.titulos[i].movimento == cnab::Movimento::Registrar;
                store.update(boleto, rows[i].referencia,
                             Json{{registrar ? "numeroRemessa_Cobranca" : "numeroRemessa_Cancelamento", remessa.numero},
                                  {"statusRemessa", registrar ? "R" : "C"},
                                  {"ultimaAlteracao", isoDateTime(now)}}
                                 .dump(),
                             now);
            }
            reply = {{"arquivo", base64}, {"nomeArquivo", nome}};
        });
        return Reply::data(reply.dump());
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

// CarregarRetornoBoletoQV: the payments a return file reports for one bank
// account, one row each, with what executing it would do. Nothing changes
// here; a file that does not follow the layout is refused whole.
Reply returnRows(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    try {
        auto& store = storeOf(service, call);
        const auto& boleto = tableOf(service, "boleto");
        const auto& registro = tableOf(service, "registro");
        const std::int64_t bancoRef = memberInt(body, "referencia");
        if (bancoRef <= 0)
            throw Refusal(400, "Escolha a conta bancária do arquivo retorno.");
        const Json conta = needLive(store, tableOf(service, "banco"), bancoRef, "Banco");
        const std::string texto = textOf(body, "arquivo");
        if (texto.empty())
            throw Refusal(400, "O arquivo retorno não foi recebido (arquivo vazio ou não encontrado).");
        const auto bytes = base64::decode(texto);
        if (!bytes)
            throw Refusal(400, "O arquivo retorno chegou corrompido (Base64 inválido).");
        const auto lido = cnab::lerRetorno(*bytes);
        if (!lido)
            throw Refusal(400, lido.error().message);
        const std::string numeroConta = cnab::numeroBanco(textOf(conta, "numero"));
        if (lido->banco != numeroConta)
            throw Refusal(409, "O arquivo retorno é do banco " + lido->banco + ", e a conta escolhida é do banco " +
                                   (numeroConta.empty() ? textOf(conta, "numero") : numeroConta) + ".");
        std::vector<StoredRow> boletos;
        {
            EntityQuery q;
            q.excludeDeleted = true;
            q.conditions.push_back({"banco_Ref", true, bancoRef, {}});
            q.orderBy.push_back("referencia");
            boletos = store.query(boleto, q);
        }
        Json rows = Json::array();
        for (const cnab::Ocorrencia& o : lido->ocorrencias) {
            if (!o.liquidacao)
                continue;
            std::optional<StoredRow> achado;
            for (const auto& b : boletos) {
                const auto nosso = nossoNumeroDe(conta, documentOf(b));
                if (nosso && semZeros(nosso->numero) == o.nossoNumero)
                    achado = b; // the newest with that number
            }
            std::string status = "Boleto não existe no sistema";
            std::int64_t registroRef = 0;
            std::string empresa;
            if (achado) {
                const Json b = documentOf(*achado);
                registroRef = memberInt(b, "registro_Ref");
                empresa = std::to_string(memberInt(b, "empresa_Ref")) + " - " + textOf(b, "empresa_Razao");
                const auto r = liveRow(store, registro, registroRef);
                if (!r)
                    registroRef = 0;
                else
                    status = text::iequals(textOf(*r, "executado"), "Sim") ? "Boleto já executado" : "Boleto a executar";
            }
            rows.push_back({{"referencia", achado ? achado->referencia : 0},
                            {"nossoNumero", o.nossoNumero},
                            {"empresa", empresa},
                            {"banco", lido->banco},
                            {"agencia", o.agencia},
                            {"conta", o.conta},
                            {"valor", moneyJson(o.valorPago - o.juros)},
                            {"juros", moneyJson(o.juros)},
                            {"dataPagamento", isoDateTime(o.data)},
                            {"status", status},
                            {"registro_Ref", registroRef}});
        }
        if (rows.empty())
            return Reply::emptyResult();
        return Reply::data(rows.dump());
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

} // namespace

Reply boletoBankFile(BackendService& service, Call& call)
{
    return text::iequals(call.path.entity(), "GerarRemessaBoletoQV") ? remittance(service, call)
                                                                     : returnRows(service, call);
}
Reply boletoEmail(BackendService&, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    return Reply::refusal(call.request.method, 501, "E-mail não enviado|Msg:Este servidor não envia boletos por e-mail.");
}

// ExecutarRetornoBoletoQV: a boleto the bank reported paid settles its
// installment, by the user of the request. The same settlement again finds
// the installment paid on that date and answers as the first time.
Reply settleBoleto(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    if (auto refused = checkUserRef(call, std::to_string(memberInt(body, "referencia"))))
        return *refused;
    try {
        auto& store = storeOf(service, call);
        const auto& registro = tableOf(service, "registro");
        const auto& boleto = tableOf(service, "boleto");
        const std::int64_t id = memberInt(body, "registro_Ref");
        const auto pagamento = dateOf(body, "dataPagamento");
        if (!pagamento || pagamento->datePart() == DateTime().datePart())
            throw Refusal(400, "Data de pagamento inválida|Msg:Informe a data de pagamento.");
        const Currency valor = money(body, "valor");
        const Currency juros = money(body, "juros");
        if (valor <= Currency())
            throw Refusal(400, "Valor inválido|Msg:Informe o valor pago.");
        const DateTime now = service.now();
        store.transaction([&] {
            const Json r = needLive(store, registro, id, "Registro");
            std::optional<StoredRow> vivo;
            for (const auto& b : boletosOf(store, boleto, id))
                if (active(documentOf(b)) || memberInt(documentOf(b), "numeroRemessa_Cancelamento") < 0)
                    vivo = b;
            if (!vivo)
                throw Refusal(409, "Sem boleto|Msg:O registro " + std::to_string(id) + " não tem boleto ativo.");
            if (text::iequals(textOf(r, "executado"), "Sim")) {
                const auto pago = dateOf(r, "pagamento");
                if (pago && pago->datePart() == pagamento->datePart())
                    return; // this settlement, repeated
                throw Refusal(409, "Registro executado|Msg:Registro já executado: " + std::to_string(id) + ".");
            }
            Json c = {{"executado", "Sim"},
                      {"pagamento", isoDateTime(*pagamento)},
                      {"juros", moneyJson(juros)},
                      {"valorTotal", moneyJson(valor + juros)},
                      {"usuario_Ref", memberInt(body, "referencia")},
                      {"execucaoAntes", r}};
            store.update(registro, id, c.dump(), now);
            store.update(boleto, vivo->referencia,
                         Json{{"dataPagamento", isoDateTime(*pagamento)},
                              {"status", "Pago"},
                              {"ultimaAlteracao", isoDateTime(now)}}
                             .dump(),
                         now);
        });
        return Reply::done();
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

} // namespace qv::backend::resources
