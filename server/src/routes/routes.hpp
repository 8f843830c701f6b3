#pragma once
// The API's route groups; together they make the one route table (see app.cpp).
#include <string>

#include "http/router.hpp"
#include "options.hpp"
#include "service/account_service.hpp"
#include "service/ai_service.hpp"
#include "service/assignment_service.hpp"
#include "service/auth_service.hpp"
#include "service/book_service.hpp"
#include "service/calendar_service.hpp"
#include "service/class_service.hpp"
#include "service/content_service.hpp"
#include "service/family_service.hpp"
#include "service/license_service.hpp"
#include "service/live_quiz_service.hpp"
#include "service/media_service.hpp"
#include "service/message_service.hpp"
#include "service/notification_service.hpp"
#include "service/people_service.hpp"
#include "service/public_page_service.hpp"
#include "service/publisher_stats_service.hpp"
#include "service/release_service.hpp"
#include "service/search_service.hpp"
#include "service/study_service.hpp"
#include "service/tenant_service.hpp"
#include "service/wizard_service.hpp"

namespace quillara::service {
class DevService;
}  // namespace quillara::service

namespace quillara::routes {

void add_system_routes(http::Router& r, service::ReleaseService& releases);
// Only a development server has these.
void add_dev_routes(http::Router& r, service::DevService& dev);
// `public_url` is the origin used in mailed links, known once the port is bound.
void add_auth_routes(http::Router& r, service::AuthService& auth, const Options& options,
                     const std::string& public_url);
void add_tenant_routes(http::Router& r, service::TenantService& tenants);
void add_book_routes(http::Router& r, service::BookService& books);
void add_study_routes(http::Router& r, service::StudyService& study);
void add_assignment_routes(http::Router& r, service::AssignmentService& assignments);
void add_class_routes(http::Router& r, service::ClassService& classes);
void add_ai_routes(http::Router& r, service::AiService& ai);
void add_media_routes(http::Router& r, service::MediaService& media);
void add_notification_routes(http::Router& r, service::NotificationService& notifications);
void add_live_quiz_routes(http::Router& r, service::LiveQuizService& live_quiz);
void add_account_routes(http::Router& r, service::AccountService& account);
void add_search_routes(http::Router& r, service::SearchService& search);
// The PDF import and the publisher's figures.
void add_publisher_tools_routes(http::Router& r, service::WizardService& wizard,
                                service::PublisherStatsService& stats);
void add_content_routes(http::Router& r, service::ContentService& content);
void add_family_routes(http::Router& r, service::FamilyService& family);
void add_messaging_routes(http::Router& r, service::MessageService& messages);
void add_calendar_routes(http::Router& r, service::CalendarService& calendar);
// A workspace's people and the caller's invitations; `public_url` is the origin of mailed links.
void add_people_routes(http::Router& r, service::PeopleService& people,
                       const std::string& public_url);
// Seat licences, direct licences (grants) and schools' enrolments.
void add_license_routes(http::Router& r, service::LicenseService& licenses);
// Public publisher pages and public profiles.
void add_public_page_routes(http::Router& r, service::PublicPageService& pages);

// A storefront record, the same for every caller: shared caches may keep it a minute, and a
// client revalidates with the ETag.
http::Reply public_reply(nlohmann::json body);

// Names of the session cookies of the browser edition.
inline constexpr const char* kRefreshCookie = "quillara_refresh";
inline constexpr const char* kAccessCookie = "quillara_access";

std::string cookie_value(const http::Request& req, const std::string& name);
std::string bearer_token(const http::Request& req);

}  // namespace quillara::routes
