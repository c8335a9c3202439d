#include "backend/BuiltInReports.h"

#include "backend/CashRegister.h"

#include "backend/EntityDescriptor.h"
#include "backend/Storage.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <vector>

namespace qv::backend {
namespace {

enum class Documento { Registro, Orcamento, Periodo, PeriodoCaixa, Movimento, Comanda };

struct Definicao {
    std::int64_t referencia;
    const char* titulo;
    char alias;
    Documento documento;
};

constexpr Definicao kDefinicoes[] = {
    {53, "Orçamento", 'O', Documento::Orcamento},
    {54, "Orçamento", 'O', Documento::Orcamento},
    {28, "Pedido", 'R', Documento::Registro},
    {29, "Pedido", 'R', Documento::Registro},
    {44, "Pedido", 'R', Documento::Registro}, // a sales platform's order
    {30, "Compra", 'R', Documento::Registro},
    {40, "Transferência", 'R', Documento::Registro},
    {41, "Fechamento de Caixa", 'F', Documento::PeriodoCaixa},
    {57, "Totalização Parcial de Caixa", 'F', Documento::PeriodoCaixa},
    {45, "Abertura de Caixa", 'F', Documento::Periodo},
    {42, "Sangria", 'R', Documento::Movimento},
    {43, "Suprimento", 'R', Documento::Movimento},
    {56, "Comanda", 'C', Documento::Comanda},
};

const Definicao* definicao(std::int64_t ref) {
    for (const auto& d : kDefinicoes)
        if (d.referencia == ref)
            return &d;
    return nullptr;
}

std::string pdfTexto(std::string_view utf8) {
    std::string out;
    // The standard PDF fonts speak WinAnsi: Portuguese letters are all in Latin-1.
    for (char c : text::utf8ToLatin1(utf8)) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Pages of text lines in a plain and a fixed-width font, each also bold,
// written as a PDF of our own.
class DocumentoPdf {
public:
    void linha(std::string_view texto, bool negrito = false, bool mono = false, int tamanho = 10) {
        if (y_ < 60)
            novaPagina();
        char buf[64];
        const int fonte = mono ? (negrito ? 4 : 3) : (negrito ? 2 : 1);
        std::snprintf(buf, sizeof buf, "BT /F%d %d Tf 40 %d Td (", fonte, tamanho, y_);
        atual() += buf + pdfTexto(texto) + ") Tj ET\n";
        y_ -= tamanho + 5;
    }
    void espaco(int pontos = 8) { y_ -= pontos; }
    void regua() {
        char buf[64];
        std::snprintf(buf, sizeof buf, "0.5 w 40 %d m 555 %d l S\n", y_ + 8, y_ + 8);
        atual() += buf;
        y_ -= 6;
    }
    std::string pdf() const {
        std::vector<std::string> objetos;
        const int n = static_cast<int>(paginas_.size());
        // 1 catalog, 2 pages, 3..6 fonts, then a page and its content per page.
        objetos.push_back("<< /Type /Catalog /Pages 2 0 R >>");
        std::string kids;
        for (int i = 0; i < n; ++i)
            kids += std::to_string(7 + 2 * i) + " 0 R ";
        objetos.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
        for (const char* f : {"Helvetica", "Helvetica-Bold", "Courier", "Courier-Bold"})
            objetos.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + f +
                              " /Encoding /WinAnsiEncoding >>");
        for (int i = 0; i < n; ++i) {
            objetos.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 "
                              "R /F2 4 0 R /F3 5 0 R /F4 6 0 R >> >> /Contents " +
                              std::to_string(8 + 2 * i) + " 0 R >>");
            objetos.push_back("<< /Length " + std::to_string(paginas_[i].size()) + " >>\nstream\n" + paginas_[i] +
                              "endstream");
        }
        std::string out = "%PDF-1.4\n";
        std::vector<std::size_t> posicoes;
        for (std::size_t i = 0; i < objetos.size(); ++i) {
            posicoes.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
        }
        const std::size_t xref = out.size();
        out += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t p : posicoes) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", p);
            out += buf;
        }
        out += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::string& atual() {
        if (paginas_.empty())
            novaPagina();
        return paginas_.back();
    }
    void novaPagina() {
        paginas_.emplace_back();
        y_ = 800;
    }
    std::vector<std::string> paginas_;
    int y_ = 800;
};

std::vector<Json> linhas(CompanyStore& store, const EntityDescriptor* e, const char* campo, std::int64_t grupo) {
    std::vector<Json> out;
    if (!e)
        return out;
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions = {{campo, true, grupo, {}}};
    for (const auto& r : store.query(*e, q)) {
        Json d = Json::parse(r.document, nullptr, false);
        if (d.is_object()) {
            d["referencia"] = r.referencia;
            out.push_back(std::move(d));
        }
    }
    return out;
}

std::string texto(const Json& d, std::string_view campo) {
    const Json* v = findMember(d, campo);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}
Currency dinheiro(const Json& d, std::string_view campo) {
    const Json* v = findMember(d, campo);
    return v && v->is_number() ? Currency::fromDoubleHalfEven(v->get<double>()) : Currency();
}
std::string data(const Json& d, std::string_view campo) {
    auto dt = parseDateTime(texto(d, campo));
    return dt && dt->toDays() > 1 ? dt->toBrazilianDate() : std::string();
}
std::string coluna(std::string t, std::size_t largura, bool direita) {
    // Widths count letters, not bytes.
    std::size_t n = text::length(t);
    if (n > largura) {
        t = text::left(t, largura);
        n = largura;
    }
    const std::string pad(largura - n, ' ');
    return direita ? pad + t : t + pad;
}

std::string quando(const std::string& iso) {
    auto dt = parseDateTime(iso);
    return dt && dt->toDays() > 1 ? dt->toBrazilianDateTime() : std::string("-");
}

std::string empresaPropria(const EntityRegistry& registry, CompanyStore& store) {
    const EntityDescriptor* e = registry.byTable("minhaempresa");
    if (!e)
        return {};
    EntityQuery q;
    q.excludeDeleted = true;
    for (const auto& r : store.query(*e, q))
        if (auto nome = texto(Json::parse(r.document, nullptr, false), "razaoSocial"); !nome.empty())
            return nome;
    return {};
}

std::string nomeUsuario(const EntityRegistry& registry, CompanyStore& store, std::int64_t ref) {
    const EntityDescriptor* u = registry.byTable("usuario");
    if (!u)
        return {};
    auto r = store.find(*u, ref);
    return r && !r->deleted ? texto(Json::parse(r->document, nullptr, false), "nome") : std::string();
}

void cabecalhoCaixa(DocumentoPdf& doc, const std::string& titulo, const std::string& empresa, const std::string& caixa,
                    const std::string& operador) {
    doc.linha(titulo, true, false, 16);
    if (!empresa.empty())
        doc.linha(empresa);
    doc.espaco(4);
    doc.linha("Caixa: " + (caixa.empty() ? std::string("-") : caixa) + "    Operador: " +
              (operador.empty() ? std::string("-") : operador));
}

// A withdrawal or supply slip, with the line the cashier signs.
std::optional<std::string> movimentoPdf(const EntityRegistry& registry, CompanyStore& store, const char* titulo,
                                        std::int64_t referencia) {
    const EntityDescriptor* e = registry.byTable("Registro_Caixa");
    if (!e)
        return std::nullopt;
    auto r = store.find(*e, referencia);
    if (!r || r->deleted)
        return std::nullopt;
    const Json m = Json::parse(r->document, nullptr, false);
    if (!text::iequals(texto(m, "descricao"), titulo))
        return std::nullopt;
    DocumentoPdf doc;
    cabecalhoCaixa(doc, std::string(titulo) + " Nº " + std::to_string(referencia), empresaPropria(registry, store),
                   texto(m, "caixa_NFCe"), nomeUsuario(registry, store, memberInt(m, "usuario_Ref")));
    doc.linha("Data: " + quando(texto(m, "ultimaAlteracao")));
    doc.espaco();
    doc.linha("Valor: R$ " + dinheiro(m, "valor").toDisplayString(2), true, false, 14);
    if (const std::string obs = texto(m, "obs"); !obs.empty())
        doc.linha("Observação: " + obs);
    doc.espaco(50);
    doc.linha("________________________________________");
    doc.linha("Assinatura");
    return doc.pdf();
}

// The opening slip, or the totals of a period: money by payment type and by
// kind, supplies, withdrawals, the balance and each movement.
std::string periodoPdf(const EntityRegistry& registry, CompanyStore& store, const Definicao& def,
                       const CashPeriod& p) {
    DocumentoPdf doc;
    cabecalhoCaixa(doc, def.titulo, empresaPropria(registry, store), p.numeroCaixa, p.usuarioNome);
    doc.linha("Abertura: " + quando(p.abertura));
    if (def.documento == Documento::Periodo)
        return doc.pdf();
    if (!p.fechamento.empty())
        doc.linha("Fechamento: " + quando(p.fechamento));
    else if (def.referencia == 41)
        doc.linha("Caixa ainda aberto");
    const int largura = 60;
    auto valor = [&](const std::string& rotulo, Currency v, bool negrito = false) {
        // Fixed width, bold or not, so every value stands in one column.
        doc.linha(coluna(rotulo, largura - 16, false) + coluna(v.toDisplayString(2), 16, true), negrito, true, 10);
    };
    doc.espaco();
    doc.linha("Recebido por forma de pagamento", true);
    doc.regua();
    if (p.porFormaPagamento.empty())
        doc.linha("Nenhuma venda no período", false, true, 10);
    for (const auto& [forma, v] : p.porFormaPagamento)
        valor(forma, v);
    doc.espaco();
    doc.linha("Resumo", true);
    doc.regua();
    const CashBalance b = cashBalance(p);
    valor("Valor Recebido", b.recebido);
    valor("Valor Pago", b.pago);
    valor("Suprimento", p.suprimento);
    valor("Sangria", p.sangria);
    doc.regua();
    valor("Saldo Total", b.saldo, true);
    if (!p.movimentos.empty()) {
        doc.espaco();
        doc.linha("Sangrias e suprimentos", true);
        doc.linha(coluna("Nº", 8, false) + coluna("Data", 21, false) + coluna("Tipo", 12, false) +
                      coluna("Valor", 12, true) + "  Observação",
                  false, true, 9);
        doc.regua();
        for (const auto& m : p.movimentos)
            doc.linha(coluna(std::to_string(m.referencia), 8, false) + coluna(quando(m.quando), 21, false) +
                          coluna(m.descricao, 12, false) + coluna(m.valor.toDisplayString(2), 12, true) + "  " +
                          text::left(m.obs, 40),
                      false, true, 9);
    }
    return doc.pdf();
}


// An order pad's open lines, for the kitchen or the customer: what was asked
// and what it comes to so far. Lines taken into a sale no longer count.
std::optional<std::string> comandaPdf(const EntityRegistry& registry, CompanyStore& store, std::int64_t numero) {
    const EntityDescriptor* e = registry.byTable("Comanda");
    if (!e || numero <= 0)
        return std::nullopt;
    std::vector<Json> abertas;
    for (Json& l : linhas(store, e, "numero_Comanda", numero)) {
        const Json* ativa = findMember(l, "status_Item");
        if (ativa && ativa->is_boolean() && ativa->get<bool>() && dinheiro(l, "quantidade") > Currency())
            abertas.push_back(std::move(l));
    }
    if (abertas.empty())
        return std::nullopt;
    std::sort(abertas.begin(), abertas.end(),
              [](const Json& a, const Json& b) { return memberInt(a, "referencia") < memberInt(b, "referencia"); });
    DocumentoPdf doc;
    doc.linha("Comanda Nº " + std::to_string(numero), true, false, 16);
    if (const std::string empresa = empresaPropria(registry, store); !empresa.empty())
        doc.linha(empresa);
    doc.espaco();
    doc.linha(coluna("Produto", 36, false) + coluna("Qtde", 10, true) + coluna("Vl. Unit.", 12, true) +
                  coluna("Total", 12, true),
              false, true, 9);
    doc.regua();
    Currency total;
    for (const Json& l : abertas) {
        const Currency qtde = dinheiro(l, "quantidade");
        const Currency unit = dinheiro(l, "venda");
        const Currency valor = Currency::multiplyHalfAwayFromZero(qtde, unit).roundHalfAwayFromZero(2);
        total += valor;
        std::string produto = texto(l, "descricao_Item");
        if (produto.empty())
            produto = "Produto " + std::to_string(memberInt(l, "produto_Ref"));
        doc.linha(coluna(produto, 36, false) + coluna(qtde.toCommaString(3), 10, true) +
                      coluna(unit.toDisplayString(2), 12, true) + coluna(valor.toDisplayString(2), 12, true),
                  false, true, 9);
    }
    doc.regua();
    // In the columns' own font, so the sum stands under the lines' totals.
    doc.linha(coluna("Total", 58, true) + coluna(total.toDisplayString(2), 12, true), false, true, 9);
    return doc.pdf();
}

} // namespace

bool isBuiltInReport(std::int64_t d) { return definicao(d) != nullptr; }

std::optional<BuiltInTarget> builtInReportTarget(std::int64_t d, const Json& request) {
    const Definicao* def = definicao(d);
    if (!def)
        return std::nullopt;
    const Json* tabelas = findMember(request, "listaClassEmitirRelatorioTabela");
    const Json* itens = tabelas && tabelas->is_object() ? findMember(*tabelas, "listHelper") : tabelas;
    if (!itens || !itens->is_array() || itens->empty() || !(*itens)[0].is_object())
        return std::nullopt;
    const Json* filtro = findMember((*itens)[0], "filtro");
    if (!filtro || !filtro->is_string())
        return std::nullopt;
    static const std::regex forma(R"(^\s*([A-Za-z])\.Referencia\s*=\s*([0-9]{1,12})\s*$)");
    static const std::regex porComanda(R"(^\s*([A-Za-z])\.Numero_Comanda\s*=\s*([0-9]{1,12})\s*$)");
    // The cash number is a text literal: single quotes, inner quotes doubled.
    static const std::regex comCaixa(
        R"(^\s*([A-Za-z])\.Referencia\s*=\s*([0-9]{1,12})\s+[Aa][Nn][Dd]\s+R\.Caixa_NFCe\s*=\s*'((?:[^']|'')*)'\s*$)");
    std::smatch m;
    const std::string f = filtro->get<std::string>();
    const bool caixa = def->documento == Documento::PeriodoCaixa;
    const std::regex& esperada = caixa ? comCaixa : def->documento == Documento::Comanda ? porComanda : forma;
    if (!std::regex_match(f, m, esperada) ||
        std::toupper(static_cast<unsigned char>(m[1].str()[0])) != def->alias)
        return std::nullopt;
    BuiltInTarget alvo{std::stoll(m[2].str()), {}};
    if (caixa)
        alvo.caixa = text::replaceAll(m[3].str(), "''", "'");
    return alvo;
}

std::optional<std::string> builtInReportPdf(const EntityRegistry& registry, CompanyStore& store, std::int64_t d,
                                            const BuiltInTarget& alvo) {
    const Definicao* def = definicao(d);
    if (!def)
        return std::nullopt;
    if (def->documento == Documento::Comanda)
        return comandaPdf(registry, store, alvo.referencia);
    if (def->documento == Documento::Movimento)
        return movimentoPdf(registry, store, def->titulo, alvo.referencia);
    if (def->documento == Documento::Periodo || def->documento == Documento::PeriodoCaixa) {
        auto periodo = readCashPeriod(registry, store, alvo.referencia);
        if (!periodo || (def->documento == Documento::PeriodoCaixa && periodo->numeroCaixa != text::trim(alvo.caixa)))
            return std::nullopt;
        return periodoPdf(registry, store, *def, *periodo);
    }
    const std::int64_t referencia = alvo.referencia;
    const bool orcamento = def->documento == Documento::Orcamento;
    const EntityDescriptor* cab = registry.byTable(orcamento ? "Orcamento" : "registro");
    const EntityDescriptor* itensE = registry.byTable(orcamento ? "Orcamento_item" : "registro_item");
    if (!cab)
        return std::nullopt;
    auto propria = store.find(*cab, referencia);
    if (!propria || propria->deleted)
        return std::nullopt;
    const Json primeira = Json::parse(propria->document, nullptr, false);
    std::int64_t grupo = memberInt(primeira, "parcela_Ref");
    if (grupo <= 0)
        grupo = referencia;
    auto parcelas = linhas(store, cab, "parcela_Ref", grupo);
    if (parcelas.empty()) {
        Json p = primeira;
        p["referencia"] = referencia;
        parcelas.push_back(std::move(p));
    }
    std::sort(parcelas.begin(), parcelas.end(),
              [](const Json& a, const Json& b) { return memberInt(a, "numeroParcela") < memberInt(b, "numeroParcela"); });
    const auto itens = linhas(store, itensE, orcamento ? "orcamento_Ref" : "registro_Ref", grupo);
    const Json& p0 = parcelas.front();

    std::string cliente = texto(p0, "empresa_Razao");
    if (const EntityDescriptor* empresa = registry.byTable("empresa"); empresa && cliente.empty())
        if (auto e = store.find(*empresa, memberInt(p0, "empresa_Ref")); e && !e->deleted)
            cliente = texto(Json::parse(e->document, nullptr, false), "razaoSocial");

    DocumentoPdf doc;
    doc.linha(std::string(def->titulo) + " Nº " + std::to_string(grupo), true, false, 16);
    doc.espaco(4);
    doc.linha("Data: " + data(p0, "dataCadastro"));
    doc.linha("Cliente: " + (cliente.empty() ? std::string("-") : cliente));
    if (const std::string descricao = texto(p0, "descricao"); !descricao.empty())
        doc.linha("Descrição: " + descricao);
    doc.espaco();
    Currency subTotal, descontoItens;
    if (!itens.empty()) {
        doc.linha(coluna("Produto", 34, false) + coluna("Qtde", 9, true) + coluna("Vl. Unit.", 12, true) +
                      coluna("Desconto", 10, true) + coluna("Total", 12, true),
                  false, true, 9);
        doc.regua();
        for (const Json& i : itens) {
            const Currency qtde = dinheiro(i, "quantidade");
            const Currency unit = dinheiro(i, "valorUnitario");
            const Currency desconto = dinheiro(i, "desconto");
            const Currency total = dinheiro(i, "valorTotal");
            subTotal += total + desconto;
            descontoItens += desconto;
            doc.linha(coluna(texto(i, "produto_Desc"), 34, false) + coluna(qtde.toCommaString(3), 9, true) +
                          coluna(unit.toDisplayString(2), 12, true) + coluna(desconto.toDisplayString(2), 10, true) +
                          coluna(total.toDisplayString(2), 12, true),
                      false, true, 9);
        }
        doc.regua();
    }
    Currency total, frete, juros;
    for (const Json& p : parcelas) {
        total += dinheiro(p, "valorTotal");
        frete += dinheiro(p, "frete") + dinheiro(p, "despesa");
        juros += dinheiro(p, "juros");
    }
    const int largura = 77;
    auto totalLinha = [&](const char* rotulo, Currency v, bool negrito) {
        doc.linha(coluna(rotulo, largura - 14, true) + coluna(v.toDisplayString(2), 14, true), negrito, !negrito, 9);
    };
    if (!itens.empty()) {
        totalLinha("Sub Total", subTotal, false);
        totalLinha("Desconto", descontoItens, false);
    }
    if (!juros.isZero())
        totalLinha("Juros", juros, false);
    if (!frete.isZero())
        totalLinha("Frete/Desp", frete, false);
    doc.linha("Total: R$ " + total.toDisplayString(2), true, false, 12);
    doc.espaco();
    doc.linha("Pagamento", true);
    doc.linha(coluna("Parcela", 9, false) + coluna("Vencimento", 12, false) + coluna("Forma de pagamento", 30, false) +
                  coluna("Valor", 14, true),
              false, true, 9);
    doc.regua();
    for (const Json& p : parcelas)
        doc.linha(coluna(std::to_string(memberInt(p, "numeroParcela")), 9, false) +
                      coluna(data(p, "vencimento"), 12, false) + coluna(texto(p, "tipoDocumento_Desc"), 30, false) +
                      coluna(dinheiro(p, "valorTotal").toDisplayString(2), 14, true),
                  false, true, 9);
    if (const std::string obs = texto(p0, "obs"); !obs.empty()) {
        doc.espaco();
        doc.linha("Observação: " + obs);
    }
    return doc.pdf();
}

std::string listingPdf(std::string_view titulo, std::string_view texto)
{
    std::vector<std::vector<std::string>> linhas;
    for (const std::string& l : text::split(texto, "\n"))
        if (!l.empty())
            linhas.push_back(text::split(l, ";"));
    auto celula = [](std::string v) {
        if (v == "true")
            return std::string("Sim");
        if (v == "false")
            return std::string("Não");
        if (v.size() >= 10 && v[4] == '-' && v[7] == '-')
            if (auto dt = parseDateTime(v); dt && dt->toDays() > 1)
                return dt->toBrazilianDate();
        return v;
    };
    // Courier 8 pt: 107 letters across the page; a column is at most 28 wide.
    constexpr std::size_t kLargura = 106, kColuna = 28;
    std::vector<std::size_t> larguras;
    for (auto& l : linhas)
        for (std::size_t i = 0; i < l.size(); ++i) {
            l[i] = celula(l[i]);
            if (larguras.size() <= i)
                larguras.push_back(0);
            larguras[i] = std::min(kColuna, std::max(larguras[i], text::length(l[i])));
        }
    std::size_t colunas = 0, usado = 0;
    while (colunas < larguras.size() && usado + larguras[colunas] + 1 <= kLargura)
        usado += larguras[colunas++] + 1;
    DocumentoPdf doc;
    doc.linha(titulo, true, false, 14);
    doc.espaco();
    for (std::size_t n = 0; n < linhas.size(); ++n) {
        std::string t;
        for (std::size_t i = 0; i < colunas; ++i)
            t += coluna(i < linhas[n].size() ? linhas[n][i] : std::string(), larguras[i], false) + " ";
        doc.linha(t, n == 0, true, 8);
        if (n == 0)
            doc.regua();
    }
    doc.espaco();
    doc.linha(std::to_string(linhas.empty() ? 0 : linhas.size() - 1) + " registro(s)", true, false, 9);
    return doc.pdf();
}

} // namespace qv::backend
