#include "data/common/ValidacaoFiscal.h"

#include "data/modules/DmFiscais.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <exception>

namespace qv {

namespace {

std::string Flag(std::string_view valor) {
    return text::upper(text::left(text::trim(valor), 1));
}

bool Marcado(const std::string& flag) {
    return flag.empty() || flag == "S";
}

// Whether `codigo` is one of the codes of `lista` (";02;15;"), whole.
bool NaLista(std::string_view lista, std::string_view codigo) {
    return text::contains(lista, ";" + std::string(codigo) + ";");
}

template <class Linha>
Linha& Reusar(std::vector<Linha>& lista, const std::string& cst) {
    for (auto& l : lista) {
        if (l.CST == cst) {
            return l;
        }
    }
    lista.push_back({});
    lista.back().CST = cst;
    return lista.back();
}

template <class Linha>
const Linha* Procurar(const std::vector<Linha>& lista, std::string_view cst) {
    const std::string c = text::trim(cst);
    for (const auto& l : lista) {
        if (l.CST == c) {
            return &l;
        }
    }
    return nullptr;
}

} // namespace

TValidacaoFiscal::TValidacaoFiscal() : TValidacaoFiscal(LeitorServidor()) {}

TValidacaoFiscal::TValidacaoFiscal(LeitorCstVerificacao leitor, const Clock* relogio)
    : leitor_(std::move(leitor)), relogio_(relogio) {}

void TValidacaoFiscal::CarregarDados(const std::string& SituacaoTributaria) {
    simples_ = text::trim(text::upper(text::left(SituacaoTributaria, 7))) == "SIMPLES";
    const auto ler = [this](const char* campo) -> std::vector<LinhaCstVerificacao> {
        std::optional<std::vector<LinhaCstVerificacao>> linhas;
        if (leitor_) {
            linhas = leitor_(campo);
        }
        if (!linhas) {
            falha_ = true;
            return {};
        }
        return std::move(*linhas);
    };
    for (const auto& l : ler("CST")) {
        AdicionarCST(l);
    }
    for (const auto& l : ler("CST_PIS_COFINS")) {
        AdicionarCST_PIS_COFINS(l);
    }
    for (const auto& l : ler("CST_IPI")) {
        AdicionarCST_IPI(l);
    }
}

void TValidacaoFiscal::AdicionarCST(const LinhaCstVerificacao& linha) {
    TCST& c = Reusar(cst_, text::trim(linha.Cst));
    c.ALIQUOTA = Flag(linha.isAliquota);
    c.SUBSTITUICAO = Flag(linha.isSubstituicao);
    c.REDUCAO = Flag(linha.isReducao);
}

void TValidacaoFiscal::AdicionarCST_PIS_COFINS(const LinhaCstVerificacao& linha) {
    Reusar(pisCofins_, text::trim(linha.Cst)).ALIQUOTA = Flag(linha.isAliquota);
}

void TValidacaoFiscal::AdicionarCST_IPI(const LinhaCstVerificacao& linha) {
    Reusar(ipi_, text::trim(linha.Cst)).ALIQUOTA = Flag(linha.isAliquota);
}

const TCST* TValidacaoFiscal::LocalizarCST(std::string_view cst) const {
    return Procurar(cst_, cst);
}
const TCST_IPI* TValidacaoFiscal::LocalizarCST_IPI(std::string_view cst) const {
    return Procurar(ipi_, cst);
}
const TCST_PIS_COFINS* TValidacaoFiscal::LocalizarCST_PIS_COFINS(std::string_view cst) const {
    return Procurar(pisCofins_, cst);
}

std::string TValidacaoFiscal::SemOrigem(std::string_view cst) {
    return text::copy(text::trim(cst), 2, 3);
}

bool TValidacaoFiscal::ValidarCST(std::string_view cst) const {
    return LocalizarCST(SemOrigem(cst)) != nullptr;
}

bool TValidacaoFiscal::ValidarCSTSimples(std::string_view cst) const {
    const std::size_t n = text::length(text::trim(cst));
    if (!AteDataCorte()) {
        return n == 3;
    }
    if (simples_ && n == 4) {
        return true;
    }
    // The single-phase fuel codes hold in every regime. Compared whole, so
    // that a cut code such as "06" is not taken for one of them.
    if (n >= 3 && NaLista(";02;15;53;61;", SemOrigem(cst))) {
        return true;
    }
    return !simples_ && n == 3;
}

bool TValidacaoFiscal::ValidarCST_ST(std::string_view cst) const {
    const TCST* c = LocalizarCST(SemOrigem(cst));
    return c && Marcado(c->SUBSTITUICAO);
}

bool TValidacaoFiscal::ValidarCST_ST_CFOP(std::string_view cst) const {
    const TCST* c = LocalizarCST(SemOrigem(cst));
    return c && (Marcado(c->SUBSTITUICAO) || NaLista(";60;61;500;", c->CST));
}

bool TValidacaoFiscal::ValidarCST_Reducao(std::string_view cst) const {
    const TCST* c = LocalizarCST(SemOrigem(cst));
    return c && Marcado(c->REDUCAO);
}

bool TValidacaoFiscal::isICMS(std::string_view cst) const {
    const TCST* c = LocalizarCST(SemOrigem(cst));
    return c && Marcado(c->ALIQUOTA);
}

bool TValidacaoFiscal::isFCP(std::string_view cst) const {
    return isICMS(cst);
}

bool TValidacaoFiscal::ValidarCST_IPI(std::string_view cst) const {
    return LocalizarCST_IPI(cst) != nullptr;
}

bool TValidacaoFiscal::isIPI(std::string_view cst) const {
    const TCST_IPI* c = LocalizarCST_IPI(cst);
    return c && Marcado(c->ALIQUOTA);
}

bool TValidacaoFiscal::ValidarCST_PIS_COFINS(std::string_view cst) const {
    return LocalizarCST_PIS_COFINS(cst) != nullptr;
}

bool TValidacaoFiscal::isPIS_COFINS(std::string_view cst) const {
    const TCST_PIS_COFINS* c = LocalizarCST_PIS_COFINS(cst);
    return c && Marcado(c->ALIQUOTA);
}

bool TValidacaoFiscal::isDiferimento(std::string_view cst) const {
    const std::string c = SemOrigem(cst);
    return c == "51" || c == "90";
}

bool TValidacaoFiscal::AteDataCorte() const {
    return AteDataCorte(relogio_ ? relogio_->now() : currentClock().now());
}

bool TValidacaoFiscal::AteDataCorte(DateTime hoje) {
    static const DateTime corte = *DateTime::fromDate(2050, 4, 1);
    return hoje.datePart() <= corte;
}

LeitorCstVerificacao TValidacaoFiscal::LeitorServidor() {
    return [](const std::string& campo) -> std::optional<std::vector<LinhaCstVerificacao>> {
        try {
            TDmCfop dm;
            if (!dm.BuscarCstVerificacao("campo=" + campo)) {
                return std::nullopt;
            }
            Dataset* t = dm.tabelaSlot(4);
            if (!t) {
                return std::nullopt;
            }
            std::vector<LinhaCstVerificacao> linhas;
            const auto texto = [t](const char* nome) {
                auto f = t->findField(nome);
                return f ? f->asString() : std::string();
            };
            for (t->first(); !t->eof(); t->next()) {
                linhas.push_back({texto("Cst"), texto("isAliquota"), texto("isSubstituicao"), texto("isReducao")});
            }
            return linhas;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
}

} // namespace qv
