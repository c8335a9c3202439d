#include "exchange/ArquivosFiscais.h"

#include "platform/Text.h"

namespace qv::fiscais {

std::string ListaRegistros(const RegistrosSintegra& r) {
    std::string l = ";";
    if (r.Reg506061)
        l += "50;61;";
    if (r.Reg506061 && r.Reg51)
        l += "51;";
    if (r.Reg506061 && r.Reg535457Itens)
        l += "53;54;57;";
    if (r.Reg70Mod)
        l += "70;";
    if (r.Reg74Inventario)
        l += "74;";
    if (r.Reg75Produtos)
        l += "75;";
    if (r.Decreto47547)
        l += "88STES;88STITNF;88EAN;";
    return l;
}

DateTime PrimeiroDia(DateTime mes) {
    const auto p = mes.parts();
    return *DateTime::fromDate(p.year, p.month, 1);
}

DateTime UltimoDia(DateTime mes) {
    const auto p = mes.parts();
    return *DateTime::fromDate(p.year, p.month, DateTime::daysInMonth(p.year, p.month));
}

std::string DataConsulta(DateTime d) { return text::replaceAll(d.format("yyyy-mm-dd"), "/", "!@"); }

std::string ConsultaSintegra(DateTime mes, DateTime inventario, const RegistrosSintegra& r,
                             const std::string& natureza, const std::string& finalidade) {
    return "datai=" + DataConsulta(PrimeiroDia(mes)) + "&dataf=" + DataConsulta(UltimoDia(mes)) +
           "&registro=" + ListaRegistros(r) + "&datainventario=" + DataConsulta(inventario) + "&" +
           "&operacao=" + natureza + "&" + "&finalidade=" + finalidade + "&";
}

std::string ConsultaSped(DateTime mes) {
    return "datai=" + DataConsulta(PrimeiroDia(mes)) + "&dataf=" + DataConsulta(UltimoDia(mes));
}

bool MesDeInventario(DateTime mes) { return mes.parts().month == 2; }

DateTime MesInicial(DateTime hoje) { return hoje.datePart().addMonths(-1); }

DateTime InventarioInicial(DateTime hoje) { return *DateTime::fromDate(hoje.parts().year - 1, 12, 31); }

namespace {

const std::vector<std::string> kFinalidade = {"0 - Remessa do Arquivo Original", "1 - Remessa do Arquivo Substituto"};

std::vector<OpcaoSped> fiscal() {
    return {
        {"SPED_COD_FIN", "cbxFinalidadeArquivo", "Finalidade do Arquivo", kFinalidade},
        {"SPED_IND_PERFIL", "cbxPerfil", "Perfil", {"A - Perfil A", "B - Perfil B", "C - Perfil C"}},
        {"SPED_IND_ATIV", "cbxTipoAtividade", "Tipo Atividade", {"0 - Industrial", "1 - Outros"}},
        {"SPED_CLAS_ESTAB_IND",
         "cbxClassificacaoEstabelecimento",
         "Classificação do Estabelecimento Industrial ou Equiparado a Industrial",
         {"00 - Industrial - Transformação", "01 - Industrial - Beneficiamento", "02 - Industrial - Montagem",
          "03 - Industrial - Acondicionamento ou Reacondicionamento",
          "04 - Industrial - Renovação ou Recondicionamento", "05 - Equiparado a industrial - Por opção",
          "06 - Equiparado a industrial - Importação Direta", "07 - Equiparado a industrial - Por lei específica",
          "08 - Equiparado a industrial - Não enquadrado nos códigos 05, 06 ou 07", "09 - Outros"}},
        {"SPED_MOT_INV",
         "cbxMotivoInventario",
         "Motivo do Inventário",
         {"01 - No final no período", "02 - Na mudança de forma de tributação da mercadoria (ICMS)",
          "03 - Na solicitação da baixa cadastral, paralisação temporária e outras situações",
          "04 - Na alteração de regime de pagamento - condição do contribuinte", "05 - Por determinação dos fiscos",
          "06 - Para controle das mercadorias sujeitas ao regime de ST - rest./ ressarc./ compl."}},
        {"SPED_COD_REC", "edtCodReceitaICMS", "Codigo Receita ICMS", {}, false, "1206"},
        {"SPED_COD_OR", "edtCodICMSSTRecolher", "Codigo ICMS ST Recolher", {}, false, "002"},
        {"SPED_GERAR_BLOCO_K", "chkBlocoK", "Gerar Bloco K", {}, true},
        {"SPED_TIPO_BLOCO_K",
         "cbxTipoBlocoK",
         "Tipo de Leiaute Bloco K",
         {"0 - Simplificado", "1 - Completo", "2 - Restrito Aos Saldos De Estoque"}},
        {"SPED_GERAR_INVENTARIO", "chkInventario", "Gerar Inventário", {}, true, "", true},
        {"SPED_DATA_INVENTARIO", "edtDataIventario", "Data Inventário", {}, false, "", true},
    };
}

std::vector<OpcaoSped> contribuicoes() {
    return {
        {"SPED_COD_FIN", "cbxFinalidadeArquivo", "Finalidade do Arquivo", kFinalidade},
        {"SPED_IND_SIT_ESP",
         "cbxIND_SIT_ESP",
         "Indicador de situação especial",
         {"5 - Nenhum", "0 - Abertura", "1 - Cisão", "2 - Fusão", "3 - Incorporação", "4 - Encerramento"}},
        {"SPED_IND_NAT_PJ",
         "cbxIND_NAT_PJ",
         "Natureza da pessoa jurídica",
         {"00 - Sociedade empresária em geral", "01 - Sociedade cooperativa",
          "02 - Entidade sujeita ao PIS/Pasep exclusivamente com base na Folha de Salários"}},
        {"SPED_IND_ATIV",
         "cbxIND_ATIV",
         "Tipo de atividade preponderante",
         {"0 - Industrial ou equiparado a industrial", "1 - Prestador de serviços", "2 - Atividade de comércio",
          "3 - Atividade financeira", "4 - Atividade imobiliária", "9 - Outros"}},
        {"SPED_COD_INC_TRIB",
         "cbxCOD_INC_TRIB",
         "Incidência tributária no período",
         {"1 - Escrituração de operações com incidência exclusivamente no regime não-cumulativo",
          "2 - Escrituração de operações com incidência exclusivamente no regime cumulativo",
          "3 - Escrituração de operações com incidência nos regimes não-cumulativo e cumulativo"}},
        {"SPED_IND_APRO_CRED",
         "cbxIND_APRO_CRED",
         "Método de apropriação de créditos",
         {"1 - Método de Apropriação Direta", "2 - Método de Rateio Proporcional (Receita Bruta)"}},
        {"SPED_COD_TIPO_CONT",
         "cbxCOD_TIPO_CONT",
         "Tipo de Contribuição no período",
         {"1 - Apuração da Contribuição Exclusivamente a Alíquota Básica",
          "2 - Apuração da Contribuição a Alíquotas Específicas (Diferenciadas e/ou por Unidade de Medida)"}},
        {"SPED_IND_REG_CUM",
         "cbxIND_REG_CUM",
         "Critério de escrituração e apuração",
         {"1 - Regime de Caixa - Escrituração consolidada (Registro F500)",
          "2 - Regime de Competência - Escrituração consolidada (Registro F550)",
          "9 - Regime de Competência - Escrituração detalhada, com base nos registros dos Blocos A, C, D e F"}},
        {"SPED_NUM_REC_ANTERIOR", "edtNUM_REC_ANTERIOR", "Nº Recibo da Escrituração anterior", {}, false, "", true},
        {"SPED_COD_EST", "edtCOD_EST", "Código do Estabelecimento", {}, false, "001"},
    };
}

} // namespace

const std::vector<OpcaoSped>& OpcoesSped(TipoArquivoFiscal tipo) {
    static const std::vector<OpcaoSped> f = fiscal();
    static const std::vector<OpcaoSped> c = contribuicoes();
    static const std::vector<OpcaoSped> nenhuma;
    return tipo == TipoArquivoFiscal::SpedFiscal ? f : tipo == TipoArquivoFiscal::SpedPisCofins ? c : nenhuma;
}

int IndiceItem(const std::vector<std::string>& itens, const std::string& guardado) {
    const std::string g = text::trim(guardado);
    for (std::size_t i = 0; i < itens.size(); ++i)
        if (text::iequals(text::upper(itens[i]), text::upper(g)))
            return static_cast<int>(i);
    return 0;
}

std::string ChaveAtividadePropria(TipoArquivoFiscal tipo) {
    return tipo == TipoArquivoFiscal::SpedFiscal ? "SPED_IND_ATIV_FISCAL" : "SPED_IND_ATIV_CONTRIBUICOES";
}

} // namespace qv::fiscais
